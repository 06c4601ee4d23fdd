#pragma once

// One embedded cabinet response: the WAV file's bytes and the rate read from its header.
struct ImpulseResponseData
{
    const char* data = nullptr;
    int size = 0;
    double sampleRate = 0.0;
};

// The built-in cabinet responses a product gives its cabinet module, in selection order.
struct CabConfig
{
    static constexpr size_t maxImpulseResponses = 3;

    // Lists a response when its bytes open as WAV; at most three are kept. Returns this, so calls chain.
    CabConfig& addIR (const char* data, int size);

    std::vector<ImpulseResponseData> impulseResponses;
    // When set, the module normalises these responses itself and the convolution neither trims nor normalises them.
    bool normaliseBuiltInIRs = false;
    bool normaliseUserIR = false;
};
