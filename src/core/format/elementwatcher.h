#pragma once

#include <functional>

class ElementAttributes;
class QStringRef;

// Told of the elements of a file as MapFile reads it, each one that passed
// the checks with the map reader that builds the map from them: what the map
// tool's check looks at beyond the map, in the same one reading.
class ElementWatcher
{
public:
    // 1-based line and column of the ">" that ends an element's start tag.
    struct Place {
        int line = 0;
        int column = 0;
    };
    // Worked out only when asked for: most elements give no reason to.
    using PlaceOf = std::function<Place()>;

    // name, attributes and place hold only until the call returns.
    virtual void startElement(const QStringRef& name, const ElementAttributes& attributes, const PlaceOf& place) = 0;
    virtual void endElement() = 0;
    // What was told so far is void: the text is read again from its start.
    virtual void restart() = 0;

protected:
    ~ElementWatcher() = default;
};
