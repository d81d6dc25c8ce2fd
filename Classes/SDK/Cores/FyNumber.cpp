#include "FyNumber.h"

int FyNumber::getTickValue() {
    // Wide enough that the gap between any two ints is exact.
    const long long gap = static_cast<long long>(m_nCurrentValue) - m_nTickValue;
    if (gap > 10 || gap < -10) {
        m_nTickValue = static_cast<int>(m_nTickValue + gap / 10);
    } else if (gap > 0) {
        ++m_nTickValue;
    } else if (gap < 0) {
        --m_nTickValue;
    }
    return m_nTickValue;
}
