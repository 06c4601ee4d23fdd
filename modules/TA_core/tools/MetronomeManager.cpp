// Connects the engine to the interface by polling. Each timer tick reads and clears the engine's
// click flags while it plays, counts idle ticks during a tap-tempo sequence and closes the
// sequence at the limit, and reports a tempo changed by the engine. Every forwarder checks for a
// missing engine first, so calls before setup() or without an engine do nothing.
MetronomeManager::MetronomeManager()
{
    startTimerHz (timerHz);
}

MetronomeManager::~MetronomeManager()
{
    stopTimer();
}

void MetronomeManager::timerCallback()
{
    if (metronome == nullptr)
        return;

    if (metronome->getIsPlaying())
    {
        // The flags are read with exchange, so a click is reported once. Several clicks within one
        // tick (about 17 ms) collapse into one callback, and the beat passed is the one published
        // when the tick runs.
        if (metronome->getIsCurrentlyClicking())
            onMetronomeClick (metronome->getCurrentBeat());
        if (metronome->getIsCurrentlyClickingAccent())
            onMetronomeClickAccent (metronome->getCurrentBeat());
    }

    if (metronome->getIsTappingTempo())
    {
        // The post-increment compares the count from before this tick. With a limit of 120, the
        // sequence closes on the 120th tick without a tap, about 2 s at 60 Hz, and the count
        // restarts at zero.
        if (tapIdleTicks++ >= tapIdleTicksLimit - 1)
        {
            metronome->stopTapTempo();
            tapIdleTicks = 0;
        }
    }

    // This check sits outside the playing branch, so an engine-side tempo change is reported
    // whether or not the metronome plays.
    if (metronome->getNeedsBpmUpdate())
        onBpmUpdate (metronome->getBpm());
}

void MetronomeManager::startMetronome() { if (metronome != nullptr) metronome->startPlaying(); }
void MetronomeManager::stopMetronome() { if (metronome != nullptr) metronome->stopPlaying(); }
bool MetronomeManager::getIsMetronomePlaying() const { return metronome != nullptr && metronome->getIsPlaying(); }
void MetronomeManager::setBpm (int newBpm) { if (metronome != nullptr) metronome->setBpm (newBpm); }
// Without an engine the queries answer fixed defaults: tempo 120, four beats, notes value and
// sound 0, and both trainer values 2.
int MetronomeManager::getBpm() const { return metronome != nullptr ? metronome->getBpm() : 120; }
void MetronomeManager::setNumberOfBeats (int n) { if (metronome != nullptr) metronome->setNumberOfBeats (n); }
int MetronomeManager::getNumberOfBeats() const { return metronome != nullptr ? metronome->getNumberOfBeats() : 4; }
void MetronomeManager::switchNotesValue() { if (metronome != nullptr) metronome->switchNotesValue(); }
int MetronomeManager::getNotesValue() const { return metronome != nullptr ? metronome->getNotesValue() : 0; }
void MetronomeManager::switchDotAccent (int index) { if (metronome != nullptr) metronome->switchDotAccent (index); }
bool MetronomeManager::getDotAccent (int index) const { return metronome != nullptr && metronome->getDotAccent (index); }
void MetronomeManager::switchChosenSound() { if (metronome != nullptr) metronome->switchChosenSound(); }
int MetronomeManager::getChosenSound() const { return metronome != nullptr ? metronome->getChosenSound() : 0; }
void MetronomeManager::setTrainerJumpValue (int value) { if (metronome != nullptr) metronome->setTrainerJumpValue (value); }
int MetronomeManager::getTrainerJumpValue() const { return metronome != nullptr ? metronome->getTrainerJumpValue() : 2; }
void MetronomeManager::setTrainerIntervalValue (int value) { if (metronome != nullptr) metronome->setTrainerIntervalValue (value); }
int MetronomeManager::getTrainerIntervalValue() const { return metronome != nullptr ? metronome->getTrainerIntervalValue() : 2; }
void MetronomeManager::setTrainerIsOn (bool shouldBeOn) { if (metronome != nullptr) metronome->setTrainerIsOn (shouldBeOn); }
bool MetronomeManager::getTrainerIsOn() const { return metronome != nullptr && metronome->getTrainerIsOn(); }
void MetronomeManager::setGainValue (float gainDb) { if (metronome != nullptr) metronome->setGainValue (gainDb); }
float MetronomeManager::getGainValue() const { return metronome != nullptr ? metronome->getGainValue() : 0.0f; }

bool MetronomeManager::hasTempoBeenSet() const { return metronome != nullptr && metronome->hasTempoBeenSet(); }

void MetronomeManager::clickTapTempo()
{
    if (metronome == nullptr)
        return;
    // A tap resets the idle count, so the limit runs from the latest tap rather than the first.
    tapIdleTicks = 0;
    metronome->clickTapTempo();
}
