#pragma once
// The recogniser behind a thin layer of ours: one page picture in, the words
// it reads with their place and confidence out. Before reading, the page is
// found in the photo and flattened, turned upright, straightened, scaled from
// the height of its letters and its lighting evened out.

#include "maitre/ocr/ocrtypes.h"

#include <QImage>
#include <atomic>
#include <functional>
#include <memory>

namespace orvane::ocr {

class Recogniser {
public:
    // `dataPath`: the folder of the language data; empty for the system's.
    // Throws ReadError when the French data is missing.
    explicit Recogniser(const QString& dataPath = {});
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // The pages found in the picture (two for a photo of both pages), each
    // read. `pageFound` is called when the page was found and flattened.
    // Throws ReadCancelled as soon as `cancel` is set (checked word by word).
    QList<OcrPage> read(const QImage& page, const std::atomic<bool>* cancel = nullptr,
                        const std::function<void()>& pageFound = {});

private:
    struct Engines;
    std::unique_ptr<Engines> m_engines;
};

} // namespace orvane::ocr
