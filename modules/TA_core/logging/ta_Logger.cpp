// The logger is header-only; this file keeps the module's one-source-per-class layout.
