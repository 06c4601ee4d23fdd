// Registers with the parameter and, in async mode, starts the polling timer. Sync changes call the
// callback at once; async ones leave a value and a flag for timerCallback. The destructor detaches
// before stopping the timer.
ParameterListener::ParameterListener (juce::RangedAudioParameter* parameterToWatch,
                                      std::function<void (float)> callbackToUse,
                                      bool async)
    : parameter (parameterToWatch), callback (std::move (callbackToUse)), deliverAsync (async)
{
    if (parameter != nullptr)
        parameter->addListener (this);
    if (deliverAsync)
        startTimer (firstIntervalMs);
}

ParameterListener::~ParameterListener()
{
    if (parameter != nullptr)
        parameter->removeListener (this);
    stopTimer();
}

void ParameterListener::parameterValueChanged (int, float newValue)
{
    if (! deliverAsync)
    {
        if (callback)
            callback (newValue);
        return;
    }
    // The value is stored before the flag, so a tick that takes the flag reads this value or a
    // newer one.
    latestValue.exchange (newValue);
    pending.exchange (1);
}

void ParameterListener::timerCallback()
{
    int expected = 1;
    if (pending.compare_exchange_strong (expected, 0))
    {
        const auto value = latestValue.load();
        if (callback)
            callback (value);
        startTimer (afterDeliveryIntervalMs);
        return;
    }
    // On an idle tick the interval grows by 10 ms up to 250: 100 becomes 110, and 250 stays 250.
    startTimer (juce::jmin (getTimerInterval(), longestIntervalMs - backOffStepMs) + backOffStepMs);
}
