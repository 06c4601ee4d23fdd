// Figures of the interface's embedded art: bytes in the repository, memory of the decoded face,
// time to decode the face on first use (as the interface loader does: single images and short
// sequences in place, the 127 dial frames on the shared pool), and time to Lanczos-resize the
// dial frames to the editor's usual sizes.
//
//     ui_asset_bench

#include <BinaryData.h>
#include <gin/gin_resize.h>
#include <ta_ui_loader/ta_ui_loader.h>

#include <ctime>
#include <iostream>

namespace
{
// Width the editor's layout is designed for; each editor width below is divided by it to get the
// scale the dial frames are resized by.
constexpr int designWidth = 2430;

// Counts what the decoded image holds in memory: row stride times height, so any padding at the
// end of each row is included.
juce::int64 decodedBytes (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return (juce::int64) data.lineStride * image.getHeight();
}

// Sums the sizes of the files directly inside the folder, without going into subfolders, and skips
// any file whose name starts with LICENSE.
juce::int64 folderBytes (const juce::File& folder)
{
    juce::int64 total = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (! entry.getFile().getFileName().startsWith ("LICENSE"))
            total += entry.getFileSize();
    return total;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Measures the source files in the repository, not the data compiled into the binary.
    const juce::File resources (juce::String (TORVANE_SOURCE_DIR) + "/Torvane/resources");
    const auto ui = folderBytes (resources.getChildFile ("ui"));
    const auto fonts = folderBytes (resources.getChildFile ("fonts"));
    const auto sounds = folderBytes (resources.getChildFile ("sounds"));
    std::cout << "repository bytes: ui " << ui << ", fonts " << fonts << ", sounds " << sounds
              << ", interface total " << (ui + fonts + sounds) << " (" << juce::String ((ui + fonts + sounds) / 1048576.0, 2) << " MiB)\n";

    // Looks images up in the embedded resource tables by their original file names.
    const TarvikAudio::UILoading::BinaryAssetImageLoader loader (BinaryData::namedResourceList, BinaryData::namedResourceListSize,
                                                                 &BinaryData::getNamedResource,
                                                                 &BinaryData::getNamedResourceOriginalFilename);

    // Start the pool first: its threads are made once per process, not per face.
    TarvikAudio::UILoading::SharedImageLoadingThreadPool::getShared()->wait();

    // Wall time depends on how busy the machine is; the process's CPU time (all threads) does not.
    const auto cpuStart = std::clock();
    // The wall-clock start for all three timed stages; each stage's time is taken as the
    // difference from this point.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Array<juce::Image> face;
    for (auto* file : { "TopBackgroundOn.jpg", "SwitchBackgroundOn.png", "BackgroundOff.jpg" })
        face.add (loader.loadImageByFilename (file));
    const auto backgroundsMs = juce::Time::getMillisecondCounterHiRes() - start;
    // Keeps the dial frames in their own list, because they are resized again below after the
    // timing.
    auto dial = loader.loadImageSequence ("Gain Dial_", 127, ".png");
    for (auto* frame : dial)
        face.add (*frame);
    // Dial time is the time elapsed since the start minus the time the backgrounds took.
    const auto dialMs = juce::Time::getMillisecondCounterHiRes() - start - backgroundsMs;
    for (auto [prefix, count] : { std::pair { "Channel Toggle_", 2 }, std::pair { "Pedal Toggle_", 2 },
                                  std::pair { "Power Switch_", 2 }, std::pair { "Channel Lamp_", 3 }, std::pair { "Pedal Lamp_", 2 } })
        for (auto* frame : loader.loadImageSequence (prefix, count, ".png"))
            face.add (*frame);
    // Covers backgrounds, dial and the toggle and lamp sequences; the toggles' own share is
    // printed as this minus the other two stages.
    const auto faceMs = juce::Time::getMillisecondCounterHiRes() - start;
    // std::clock counts CPU time across every thread of the process; dividing by CLOCKS_PER_SEC
    // gives seconds, which are scaled to milliseconds.
    const auto faceCpuMs = 1000.0 * (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;

    // Masks load after the timer stops, so their decode time is left out of the face's figure.
    juce::Array<juce::Image> masks;
    for (auto* file : { "Dial_Gain_HitboxMask.png", "Toggle_Channel_HitboxMask.png", "Toggle_Pedal_HitboxMask.png",
                        "Switch_Power_HitboxMask.png" })
        masks.add (loader.loadImageByFilename (file));

    juce::int64 faceBytes = 0, maskBytes = 0;
    // Images that failed to decode add nothing to the byte counts but are still counted in the
    // face's total number of images.
    int valid = 0;
    for (auto& image : face)
    {
        valid += image.isValid() ? 1 : 0;
        faceBytes += image.isValid() ? decodedBytes (image) : 0;
    }
    for (auto& image : masks)
        maskBytes += image.isValid() ? decodedBytes (image) : 0;

    std::cout << "face bitmaps decoded: " << valid << " of " << face.size() << ", " << faceBytes << " bytes ("
              << juce::String (faceBytes / 1048576.0, 1) << " MiB); hit-box masks " << maskBytes << " bytes\n";
    std::cout << "first decode of the face: " << juce::String (faceMs, 1) << " ms on " << juce::SystemStats::getNumCpus()
              << " pool threads (backgrounds " << juce::String (backgroundsMs, 1) << " ms, 127 dial frames "
              << juce::String (dialMs, 1) << " ms, toggles and lamps " << juce::String (faceMs - backgroundsMs - dialMs, 1)
              << " ms); CPU time of all threads " << juce::String (faceCpuMs, 1) << " ms\n";
    // The resize stage reads dial[0], so an empty sequence ends the run with exit code 1.
    if (dial.isEmpty())
        return 1;

    std::cout << "dial frame size: " << dial[0]->getWidth() << " x " << dial[0]->getHeight() << "\n";
    for (auto editorWidth : { 903, 1000, 1400 })
    {
        // For example, editor 903 gives a scale of 903 / 2430 ≈ 0.3716, so 1175 × 0.3716 ≈ 436.6
        // rounds to 437 and 946 × 0.3716 ≈ 351.5 rounds to 352.
        const auto scale = editorWidth / (double) designWidth;
        const auto w = juce::roundToInt (1175 * scale);
        const auto h = juce::roundToInt (946 * scale);
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        const auto c0 = std::clock();
        // Adds up the result widths: when every one of the 127 frames comes back w wide, the sum
        // equals 127 * w. Any other sum prints "(size error)".
        int checksum = 0;
        for (auto* frame : dial)
            checksum += gin::applyResize (*frame, w, h, gin::ResizeAlgorirm::lanczos).getWidth();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - t0;
        const auto cpuMs = 1000.0 * (double) (std::clock() - c0) / CLOCKS_PER_SEC;
        std::cout << "Lanczos resize of the 127 dial frames to " << w << " x " << h << " (editor " << editorWidth
                  << " wide), one thread: " << juce::String (ms, 1) << " ms (CPU " << juce::String (cpuMs, 1) << " ms)" << (checksum == 127 * w ? "" : " (size error)") << "\n";
    }
    return 0;
}
