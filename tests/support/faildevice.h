#pragma once
// A file object whose writes fail on demand, the way a full disk does: the
// first `budget` bytes go through to the file, then every write fails. Works
// over QFile, QSaveFile or QBuffer, so the checks of the save and append
// paths run on every machine.

#include <QtGlobal>

template <class Device> class FailingDevice : public Device {
public:
    using Device::Device;

    void failAfter(qint64 budget) { m_budget = budget; }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (m_budget < 0)
            return Device::writeData(data, len);
        const qint64 part = qMin(len, m_budget);
        if (part > 0) {
            Device::writeData(data, part);
            m_budget -= part;
        }
        if (part == len)
            return len;
        return part > 0 ? part : -1;
    }

private:
    qint64 m_budget = -1;
};
