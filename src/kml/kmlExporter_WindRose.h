#pragma once
// The Google Earth export of the wind rose: "KML Exports.kml" (camera and a network link) and the
// scene file "Rose Plot.kml" (one placemark per class, one polygon per petal) in a chosen folder.
//
// Usual use (the export dialog or the command-line tool):
//
//     TKavrel_KML kml;
//     kml.PopulateWindRoseData(source);           // snapshot of what the Wind Rose tab shows
//     kml.Export("/path/to/folder");               // plot options from the user settings
//
// The placement and style of the rose are read from the settings ("RosePlotStyle",
// "RosePlotLocation") each time they are needed, from the user settings unless a settings document
// is given (fSettings). Nothing here draws: colours and petal sizes come in as plain data.

#include "coords/CoordConvProcessor.h"
#include "kml/WindRosePolygonCalculator.h"
#include "kml/kmlWriter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDataHive;

inline constexpr const char* kRosePlotSceneID = "Rose Plot";
inline constexpr const char* kKmlExportsFileName = "KML Exports.kml";
inline constexpr const char* kBalloonTemplateFileName = "Tamsel_GE_Balloon_Template_Blue.html";
inline constexpr const char* kRosePlotStyleKey = "RosePlotStyle";
inline constexpr const char* kRosePlotLocationKey = "RosePlotLocation";
inline constexpr const char* kRqstGetKmlCoordinateConverter = "RQST_GET_KML_COORDINATE_CONVERTER";

// A coordinate that cannot be turned into a position on the globe; nothing is written then.
class EKMLCoordinateConversion : public Exception {
public:
    using Exception::Exception;
};

// A rose without a single count: there is nothing to place on the map.
class EKMLEmptyRose : public Exception {
public:
    using Exception::Exception;
};

// A stored placement or style value that no rose can be drawn with (not a number, out of range).
class EKMLPlotOption : public Exception {
public:
    using Exception::Exception;
};

// The saved placement and style of the exported rose.
class TRosePlotOptions {
public:
    TRosePlotOptions() { Reset(); }
    void Reset();
    // Reads "RosePlotStyle" and "RosePlotLocation" from aSettings, or the user settings when null.
    void LoadAndSetProperties(TDataHive* aSettings = nullptr);
    // The zone, negative in the southern hemisphere.
    int GetUTMZone() const { return fUTMNorth ? fUTMZone : -fUTMZone; }

    std::string fStationID;
    double fLongitude; // rose centre, UTM easting (m)
    double fLatitude;  // rose centre, UTM northing (m)
    double fScale;     // maximum radius (m)
    bool fUTMNorth;
    int32_t fUTMZone;         // 1..60
    double fPolygonHeight;    // m above ground
    bool fExtruded;           // raised and extruded to the ground
    int32_t fOpacity;         // fill opacity, percent
    int32_t fBorderThickness; // pixels; 0 no border lines

private:
    void LoadPlotStyle(TDataHive& aHive);
    void LoadPlotLocation(TDataHive& aHive);
};

// Geographic (WGS 84, decimal degrees) to UTM on WGS 84 in metres, the zone chosen from the
// position. False when the position is not on the globe.
bool GeoToUTM(double aLatitude, double aLongitude, double& aEasting, double& aNorthing, int& aSignedZone);
// Grid bearing of true north (degrees clockwise from grid north) at a point of the UTM zone aSignedZone
// (negative: southern hemisphere): the grid convergence with the sign a layout needs, since a true
// bearing t lies at grid bearing t + this. Raises EKMLCoordinateConversion off the globe.
// True when any class of any sector of the snapshot holds a count; the message that says it holds none.
bool HasCounts(const TWindRoseData& aData);
std::string EmptyRoseText(const TWindRoseData& aData);

double NorthGridBearing(double aEasting, double aNorthing, int aSignedZone);

// UTM metres of one zone to longitude (x) and latitude (y) in degrees; z stays.
class TKMLCoordinateConverter_UTM : public TKMLCoordinateConverter {
public:
    explicit TKMLCoordinateConverter_UTM(int aUtmZone = 30, TDatumEnum aDatum = deWGS_1984_Global_Definition);
    // Raises EKMLCoordinateConversion when the point does not convert to a position on the globe: a
    // point left in metres would be written as degrees somewhere else on earth.
    point3d Convert(const point3d& aPoint) override;
    void SetUtmZone(int aUtmZone);
    void SetDatum(TDatumEnum aDatum);
    int UtmZone() const { return fUtmZone; }
    TDatumEnum Datum() const { return fDatum; }

private:
    TCoordinateSystemConversion fCoordConversion;
    TCoordConvProcessor fCoordProcessor;
    int fUtmZone;
    TDatumEnum fDatum;
};

// ---- request broker ----

struct TObjectRequest {
    explicit TObjectRequest(std::string aID) : msg_id(std::move(aID)) {}
    virtual ~TObjectRequest() = default;
    std::string msg_id;
    const void* msg_src = nullptr;
    const void* msg_dst = nullptr;
    void* extData = nullptr;
};

struct TKMLCoordinateConverterRequest : TObjectRequest {
    TKMLCoordinateConverterRequest() : TObjectRequest(kRqstGetKmlCoordinateConverter) {}
    std::unique_ptr<TKMLCoordinateConverter_UTM> fCoordinateConverter; // handed to the requester
    bool fIsFailed = false;
};

class TObjectRequestor {
public:
    std::function<void(TObjectRequest&)> OnRequest;
    void RequestObject(TObjectRequest& aRequest) {
        if (OnRequest)
            OnRequest(aRequest);
    }
};

// ---- scene model ----

class TRWEntity {
public:
    explicit TRWEntity(std::string aID) : fID(std::move(aID)) {}
    virtual ~TRWEntity() = default;
    const std::string& ID() const { return fID; }
    virtual bool GetExtents(point3d& aMin, point3d& aMax, TDataHive* aSettings) const = 0;

private:
    std::string fID;
};

class TRWE_WindRoseEntity : public TRWEntity {
public:
    using TRWEntity::TRWEntity;
    // The square of half the maximum radius around the centre, at the polygon height.
    bool GetExtents(point3d& aMin, point3d& aMax, TDataHive* aSettings) const override;
    TWindRoseData fData;
};

class BaseRenderEngineKML;

class BaseSceneDescriptor2D {
public:
    explicit BaseSceneDescriptor2D(std::string aSceneID) : fSceneID(std::move(aSceneID)) {}
    const std::string& SceneID() const { return fSceneID; }
    TRWEntity& AddEntity(std::unique_ptr<TRWEntity> aEntity);
    int EntityCount() const { return static_cast<int>(fEntities.size()); }
    TRWEntity& GetEntity(int i) const { return *fEntities.at(i); }
    bool HasEntities() const { return !fEntities.empty(); }
    // Runs the render engine over the entities when visible; the list is ended also when one fails.
    void Generate();
    bool NeedsGeneration() const { return fNeedsGeneration; }

    BaseRenderEngineKML* fRenderEngine = nullptr;
    bool fVisible = false;

private:
    std::string fSceneID;
    std::vector<std::unique_ptr<TRWEntity>> fEntities;
    bool fNeedsGeneration = false;
};

class BaseRWManager {
public:
    BaseSceneDescriptor2D& AddScene(std::unique_ptr<BaseSceneDescriptor2D> aScene);
    BaseSceneDescriptor2D* FindScene(const std::string& aSceneID) const;
    // The scene's order; -1 when it is not held.
    int IndexOf(const BaseSceneDescriptor2D* aScene) const;

private:
    std::vector<std::unique_ptr<BaseSceneDescriptor2D>> fScenes;
};

// ---- render engines ----

class BaseRenderEngineKML {
public:
    BaseRenderEngineKML(const std::string& aFileName, const std::string& aSceneID,
                        const std::string& aDisplayName);
    virtual ~BaseRenderEngineKML() = default;
    virtual void StartList();
    virtual void Generate(TRWEntity& aEntity) = 0;
    virtual void EndList();
    virtual void WriteStyles() {}

    TKMLWriter& Writer() { return *fWriter; }
    TKMLCoordinateConverter_UTM* fCoordConverter = nullptr;
    TDataHive* fSettings = nullptr;

protected:
    std::unique_ptr<TKMLWriter> fWriter;
    std::string fFileName;
    std::string fSceneID;
    std::string fDisplayName;
    TAttributeMapper fStyles;
};

class TRE_KML_WindRose : public BaseRenderEngineKML {
public:
    using BaseRenderEngineKML::BaseRenderEngineKML;
    void StartList() override;
    void Generate(TRWEntity& aEntity) override;

    std::string fDecimalSeparator = "."; // of the placemark names and balloons

    // Placemark name of class i, balloon rows and the whole balloon text (public for the tests).
    std::string ClassDescription(const TWindRoseData& aData, int aClass) const;
    std::vector<std::pair<std::string, std::string>> GetTableEntries(const TWindRoseData& aData,
                                                                     int aClass) const;
    std::string GetDescription(const TWindRoseData& aData, const std::string& aEntityID, int aClass) const;

private:
    void WriteClassStyles(const TWindRoseData& aData);
    std::unique_ptr<TPolyGeometry> RWEToGeometry(const TPolyGeometry& aGeometry, const TWindRoseData& aData,
                                                 int aClass) const;
    std::string Number(double aValue) const;

    bool fWroteStyles = false;
    TRosePlotOptions fRosePlotOptions;
};

// The balloon template as lines: the program folder's file when there is one, else the built-in one.
std::vector<std::string> BalloonTemplateLines();

// ---- exporters ----

struct TKMLExporter_FileName {
    std::string FileName;
    std::string DisplayName;
    bool operator==(const TKMLExporter_FileName&) const = default;
};

class TKMLExporter_Base {
public:
    virtual ~TKMLExporter_Base() = default;
    // Needs a scene manager; empties the file list and runs the export step.
    void Execute();
    virtual bool GetExtents(point3d& aMin, point3d& aMax) { return false; }
    virtual bool GetExportable() const { return true; }
    virtual std::string GetDisplayName() const { return fDisplayName; }
    virtual void SetCoordConverter(TKMLCoordinateConverter_UTM* aConverter) { fCoordConverter = aConverter; }
    virtual void SetRWM(BaseRWManager* aRWM) { fRWM = aRWM; }
    virtual void SetOutputDir(const std::string& aDir) { fOutputDir = aDir; }
    virtual void SetSettings(TDataHive* aSettings) { fSettings = aSettings; }
    virtual int GetOrder() const { return 0; }

    void AddFileName(const TKMLExporter_FileName& aFile);
    int FileNamesCount() const { return static_cast<int>(fFileNames.size()); }
    const TKMLExporter_FileName& GetFileName(int i) const { return fFileNames.at(i); }
    void ClearFileNames() { fFileNames.clear(); }

    TKMLCoordinateConverter_UTM* fCoordConverter = nullptr; // not owned
    BaseRWManager* fRWM = nullptr;                          // not owned
    TDataHive* fSettings = nullptr;                         // not owned; null: the user settings
    std::string fDisplayName;
    bool fActive = true;
    std::string fOutputDir;

protected:
    virtual void DoExecute() = 0;

private:
    std::vector<TKMLExporter_FileName> fFileNames;
};

class TKMLExporters {
public:
    TKMLExporter_Base& Add(std::unique_ptr<TKMLExporter_Base> aExporter);
    TKMLExporter_Base& GetItem(int i) const { return *fItems.at(i); }
    int GetCount() const { return static_cast<int>(fItems.size()); }
    void Sort(); // ascending scene order
    void SetCoordConverter(TKMLCoordinateConverter_UTM* aConverter);
    void SetRWM(BaseRWManager* aRWM);
    void SetOutputDir(const std::string& aDir);
    void SetSettings(TDataHive* aSettings);

private:
    std::vector<std::unique_ptr<TKMLExporter_Base>> fItems;
};

class TKMLExporter_Link : public TKMLExporter_Base {
public:
    std::string GetFileName() const; // "KML Exports.kml" in the output folder
    std::string GetName() const { return fName.empty() ? "KML Exports" : fName; }
    void SetCoordConverter(TKMLCoordinateConverter_UTM* aConverter) override;
    void SetRWM(BaseRWManager* aRWM) override;
    void SetOutputDir(const std::string& aDir) override;
    void SetSettings(TDataHive* aSettings) override;

    // Look-at range for the extents in UTM metres (corners converted with the link's converter).
    double CalculateRange(const point3d& aMin, const point3d& aMax);

    std::string fName;
    TKMLExporters fItems;

protected:
    void DoExecute() override;

private:
    // False (and the default look-at) when no active item has extents.
    bool MakeLookAt(TKMLLookAt& aLookAt);
};

class TKMLExporter_SceneBase : public TKMLExporter_Base {
public:
    explicit TKMLExporter_SceneBase(std::string aSceneID) : fSceneID(std::move(aSceneID)) {}
    const std::string& GetSceneID() const { return fSceneID; }
    BaseSceneDescriptor2D* Scene() const;
    int GetOrder() const override;

protected:
    void DoExecute() override;
    virtual std::unique_ptr<BaseRenderEngineKML> CreateRenderEngine(const std::string& aFileName,
                                                                    const std::string& aDisplayName) = 0;
    std::string fSceneID;
};

class TKMLExporter_WindRose : public TKMLExporter_SceneBase {
public:
    using TKMLExporter_SceneBase::TKMLExporter_SceneBase;
    bool GetExportable() const override;
    // "Rose Plot - Wind (knots)", "Rose Plot - Stability Class", "Rose Plot - Rain (mm/h)".
    std::string GetDisplayName() const override;
    bool GetExtents(point3d& aMin, point3d& aMax) override;

    std::string fDecimalSeparator = ".";

protected:
    std::unique_ptr<BaseRenderEngineKML> CreateRenderEngine(const std::string& aFileName,
                                                            const std::string& aDisplayName) override;

private:
    const TRWE_WindRoseEntity* FirstWindRose() const;
};

// ---- the export object ----

class TKavrel_KML {
public:
    TKavrel_KML();

    // Fills the rose's snapshot from what the program shows.
    void PopulateWindRoseData(const TWindRoseFillSource& aSource);
    // The converter the broker hands out (zone 30, WGS 84); null when the request failed.
    std::unique_ptr<TKMLCoordinateConverter_UTM> GetCoordinateConverter();
    // Writes both files into aFolder (created with its parents when missing). aSettings: the
    // settings to read the plot options from, the user settings when null. A title is shown after
    // the application's name as the name of the top document.
    void Export(const std::string& aFolder, TDataHive* aSettings = nullptr, const std::string& aTitle = "");

    TWindRoseData& RoseData() { return fWindRoseRWE->fData; }
    TKMLExporter_Link& Link() { return *fkmlLink; }
    TKMLExporter_WindRose& WindRoseExporter() { return *fkmlWindRoseExporter; }
    TObjectRequestor& Broker() { return fBroker; }

private:
    TObjectRequestor fBroker;
    std::unique_ptr<BaseRWManager> fRWManager;
    BaseSceneDescriptor2D* fSceneDescriptor = nullptr;
    std::unique_ptr<TKMLExporter_Link> fkmlLink;
    TKMLExporter_WindRose* fkmlWindRoseExporter = nullptr;
    TRWE_WindRoseEntity* fWindRoseRWE = nullptr;
};
