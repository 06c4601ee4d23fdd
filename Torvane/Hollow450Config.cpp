/*
 * Builds the amp configuration's eight embedded neural models and their gain and output-EQ
 * records, and turns the model selector plus the fast-model switch into one model id. The
 * constructor registers each model from its embedded data with chained addModel calls, builds four
 * records with makeRecord, and stores a record in modelParams under every id, each lighter model
 * sharing the record of its full counterpart. getCurrentModelId reads modelSelector and
 * useFastModels with load(), so it takes no lock when called on the audio thread.
 */
#include "Hollow450Config.h"

#include <BinaryData.h>

namespace
{
// Six decibel values in the order the brace initialisers below give them: input gain minimum and
// maximum, output gain minimum and maximum, input trim, output trim.
struct GainRecord
{
    float inMinDb, inMaxDb, outMinDb, outMaxDb, inTrimDb, outTrimDb;
};

// The gains and output equalisers belong to the trained models (captured at these settings).
AmpModelState::Params makeRecord (const GainRecord& gains, std::initializer_list<BandParams> postBands)
{
    AmpModelState::Params p;
    p.inGainMinDb = gains.inMinDb;
    p.inGainMaxDb = gains.inMaxDb;
    p.outGainMinDb = gains.outMinDb;
    p.outGainMaxDb = gains.outMaxDb;
    p.inTrimDb = gains.inTrimDb;
    p.outTrimDb = gains.outTrimDb;
    // Only the output equaliser runs with these records; the input equaliser stays off.
    p.preEqOn = false;
    p.postEqOn = true;

    // Bands fill postBands from index 0 in the order given; slots past the last given band keep
    // the Params defaults.
    size_t i = 0;
    for (const auto& band : postBands)
        p.postBands[i++] = band;
    return p;
}

// Shorthand for a peaking band; arguments are frequency in Hz, gain in dB, then Q.
BandParams peak (float frequency, float gainDb, float q) { return { FilterType::peak, frequency, gainDb, q }; }
} // namespace

Hollow450Config::Hollow450Config()
{
    using NeuralAudio::NeuralModel;

    addModel<NeuralModel> (hollow450Ch1PedalId, BinaryData::Ch1_UVR_Gain08_EQv1_tarvika1large_nam, BinaryData::Ch1_UVR_Gain08_EQv1_tarvika1large_namSize)
        .addModel<NeuralModel> (hollow450Ch1NoPedalId, BinaryData::Ch1_NoPed_Gain07_EQv1_tarvika1large_nam, BinaryData::Ch1_NoPed_Gain07_EQv1_tarvika1large_namSize)
        .addModel<NeuralModel> (hollow450Ch2PedalId, BinaryData::Ch2_tarvika1PDrivelarge_nam, BinaryData::Ch2_tarvika1PDrivelarge_namSize)
        .addModel<NeuralModel> (hollow450Ch2NoPedalId, BinaryData::Ch2_tarvika1NoPedlarge_nam, BinaryData::Ch2_tarvika1NoPedlarge_namSize)
        .addModel<NeuralModel> (hollow450Ch1PedalPerfId, BinaryData::Ch1_UVR_Gain08_EQv1_tarvika1small2_nam, BinaryData::Ch1_UVR_Gain08_EQv1_tarvika1small2_namSize)
        .addModel<NeuralModel> (hollow450Ch1NoPedalPerfId, BinaryData::Ch1_NoPed_Gain07_EQv1_tarvika1small2_nam, BinaryData::Ch1_NoPed_Gain07_EQv1_tarvika1small2_namSize)
        .addModel<NeuralModel> (hollow450Ch2PedalPerfId, BinaryData::Ch2_PDrive_Gain0_tarvika1small2_nam, BinaryData::Ch2_PDrive_Gain0_tarvika1small2_namSize)
        .addModel<NeuralModel> (hollow450Ch2NoPedalPerfId, BinaryData::Ch2_NoPed_Gain07_EQv2_tarvika1small2_nam, BinaryData::Ch2_NoPed_Gain07_EQv2_tarvika1small2_namSize);

    // For example, this record gives an input gain range of -36 to 9 dB, an output gain range of 0
    // to -1 dB, no input trim, -0.2 dB output trim and four peaking bands.
    const auto ch1Pedal = makeRecord ({ -36.0f, 9.0f, 0.0f, -1.0f, 0.0f, -0.2f },
                                      { peak (83.0f, 0.52f, 0.3959798f), peak (310.0f, 0.05f, 0.3818377f),
                                        peak (500.0f, 0.25f, 0.27577165f), peak (4288.0f, -0.45f, 0.70710677f) });
    const auto ch1NoPedal = makeRecord ({ -30.0f, 10.0f, 0.0f, -1.0f, 0.0f, 0.0f },
                                        { peak (83.0f, 0.52f, 0.3959798f), peak (290.0f, 0.11f, 0.3818377f),
                                          peak (650.0f, 0.2f, 0.41012192f), peak (2613.0f, -0.1f, 1.2727922f),
                                          peak (4500.0f, -0.29f, 0.7919596f) });
    const auto ch2Pedal = makeRecord ({ -47.0f, 9.0f, 0.0f, -1.0f, 0.0f, -0.1f }, { peak (183.0f, 0.29f, 0.20506096f) });
    const auto ch2NoPedal = makeRecord ({ -52.0f, 7.0f, 0.0f, -1.0f, 0.0f, -0.1f }, { peak (4900.0f, -0.18f, 0.70710677f) });

    // Each lighter model plays with the record of the full model of its channel and pedal state.
    const std::pair<const juce::Identifier*, const AmpModelState::Params*> records[] = {
        { &hollow450Ch1PedalId, &ch1Pedal },         { &hollow450Ch1NoPedalId, &ch1NoPedal },
        { &hollow450Ch2PedalId, &ch2Pedal },         { &hollow450Ch2NoPedalId, &ch2NoPedal },
        { &hollow450Ch1PedalPerfId, &ch1Pedal },     { &hollow450Ch1NoPedalPerfId, &ch1NoPedal },
        { &hollow450Ch2PedalPerfId, &ch2Pedal },     { &hollow450Ch2NoPedalPerfId, &ch2NoPedal },
    };

    // Each record is copied into modelParams, so the local records may go out of scope when the
    // constructor returns.
    for (const auto& [id, record] : records)
        modelParams[*id] = *record;
}

juce::Identifier Hollow450Config::getCurrentModelId() const
{
    // modelSelector holds 2 x channel index + pedal, so 0..3 covers every case: 0 is channel 1
    // without pedal, 1 is channel 1 with pedal, 2 is channel 2 without pedal, 3 is channel 2 with
    // pedal.
    const int s = modelSelector.load();
    const bool channel2 = s > 1 || s < -1;
    const bool pedal = s % 2 == 1;
    const bool fast = useFastModels.load();

    // Trace: s = 3 gives channel2 true and pedal true, so the result is hollow450Ch2PedalPerfId
    // when fast models are on and hollow450Ch2PedalId otherwise.
    if (channel2)
    {
        if (pedal)
            return fast ? hollow450Ch2PedalPerfId : hollow450Ch2PedalId;
        return fast ? hollow450Ch2NoPedalPerfId : hollow450Ch2NoPedalId;
    }

    if (pedal)
        return fast ? hollow450Ch1PedalPerfId : hollow450Ch1PedalId;
    return fast ? hollow450Ch1NoPedalPerfId : hollow450Ch1NoPedalId;
}
