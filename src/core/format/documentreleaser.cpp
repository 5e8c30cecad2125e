#include "documentreleaser.h"

#include <QDomDocument>

#ifdef __GLIBC__
#include <malloc.h>
#endif

DocumentReleaser::~DocumentReleaser()
{
    wait();
}

void DocumentReleaser::release(QDomDocument& document)
{
    wait();
    // Held through a pointer that only the thread touches: dropping the
    // caller's reference first leaves the thread the last one, so the nodes
    // are freed there. The DOM's reference counts are atomic, and freeing
    // touches nothing shared with other documents.
    auto* held = new QDomDocument(document);
    document = QDomDocument();
    worker = std::thread([held] {
        delete held;
#ifdef __GLIBC__
        // glibc keeps freed heap pages for later allocations unless asked.
        malloc_trim(0);
#endif
    });
}

void DocumentReleaser::wait()
{
    if (worker.joinable())
        worker.join();
}
