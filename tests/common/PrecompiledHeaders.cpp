// Compiles the tests' precompiled header once; the test programs reuse it.
int main() { return 0; }
