#pragma once

// A counter shown on screen that runs towards its value instead of jumping: the current
// value is the truth, the tick value is what is displayed, and each getTickValue() call (one
// per frame) moves the display a tenth of the gap, at least one.
class FyNumber {
public:
    explicit FyNumber(int value = 0) : m_nTickValue(value), m_nCurrentValue(value) {}

    // Both values at once: the display jumps.
    void reset(int value) { m_nTickValue = m_nCurrentValue = value; }
    void add(int n) { m_nCurrentValue += n; }
    void minus(int n) { m_nCurrentValue -= n; }
    void setCureentValue(int value) { m_nCurrentValue = value; }
    void setTickValue(int value) { m_nTickValue = value; }

    int getCurrentValue() const { return m_nCurrentValue; }
    // One step of the display towards the current value, then the displayed value.
    int getTickValue();

private:
    int m_nTickValue;
    int m_nCurrentValue;
};
