#pragma once
// Colour-and-line descriptions that KML styles are written from, and the set of styles of a file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Colour 0x00BBGGRR. Line style 0 solid .. 5 clear (pen styles); fill style 0 solid, 1 clear.
class TMapDecoratorBase {
public:
    static constexpr int LineStyleClear = 5;
    static constexpr int FillStyleClear = 1;

    virtual ~TMapDecoratorBase() = default;

    uint32_t fColor = 0;
    uint32_t fLineColor = 0;
    int fLineWidth = 1;
    int fLineStyle = 0;
    double fLineOpacity = 1.0;
    uint32_t fFillColor = 0;
    int fFillStyle = 0;
    double fFillOpacity = 1.0;
};

class TMapDecorator_KML : public TMapDecoratorBase {
public:
    static constexpr uint32_t ColorNotSet = 0x1FFFFFFF;

    TMapDecorator_KML() {
        fLineColor = ColorNotSet;
        fLineWidth = 1;
    }

    uint32_t fIconColor = ColorNotSet;
    double fIconScale = 1.0;
    std::string fIconPath;
    double fTextScale = 1.0;
};

// One style of the set, applying to attribute values in [fLow, fHigh].
struct TAttributeMap {
    std::unique_ptr<TMapDecoratorBase> fDecorator;
    double fLow = 0;
    double fHigh = 0;
};

// A default style plus an ordered list; the index in the list is the style index.
class TAttributeMapper {
public:
    TAttributeMapper() : fDefault(std::make_unique<TMapDecoratorBase>()) {}

    TMapDecoratorBase* DefaultDecorator() const { return fDefault.get(); }
    void SetDefaultDecorator(std::unique_ptr<TMapDecoratorBase> aDecorator) {
        fDefault = std::move(aDecorator);
    }
    void Add(std::unique_ptr<TMapDecoratorBase> aDecorator, double aLow, double aHigh) {
        fMaps.push_back({std::move(aDecorator), aLow, aHigh});
    }
    void Clear() { fMaps.clear(); }
    int Count() const { return static_cast<int>(fMaps.size()); }
    const TAttributeMap& GetMap(int i) const { return fMaps.at(i); }

private:
    std::unique_ptr<TMapDecoratorBase> fDefault;
    std::vector<TAttributeMap> fMaps;
};
