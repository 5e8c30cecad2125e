#pragma once

#include <thread>

class QDomDocument;

// Frees documents that are no longer needed on a thread of their own and
// hands their pages back to the system there. A large map's document is
// hundreds of thousands of nodes: freeing them took a fifth of Open, time in
// which the designer already could be working on the map.
class DocumentReleaser
{
public:
    DocumentReleaser() = default;
    ~DocumentReleaser();
    DocumentReleaser(const DocumentReleaser&) = delete;
    DocumentReleaser& operator=(const DocumentReleaser&) = delete;

    // Takes document's contents, leaving it empty. Nothing else may refer to
    // any of its nodes: the thread drops the last reference.
    void release(QDomDocument& document);
    // Returns once the last released document is freed and its pages given back.
    void wait();

private:
    std::thread worker;
};
