// The per-user settings document on arbitrary bytes: the store parses it, the program's loaders read
// their keys from it, and it is written back.
#include "FuzzSupport.h"
#include "engine/kvrRainClasses.h"
#include "engine/kvrWindClasses.h"
#include "services/AppPath.h"
#include "services/dataHive.h"

#include <sstream>

namespace {

void Walk(TDataHive& aHive, const std::string& aPath, int aDepth) {
    if (aDepth > 8 || !aHive.OpenKey(aPath))
        return;
    TStrings names;
    aHive.GetValueNames(names);
    for (const std::string& n : names) {
        aHive.ReadString(n, "");
        aHive.ReadInteger(n, 0);
        aHive.ReadFloat(n, 0);
        aHive.ReadBoolean(n, false);
    }
    const int count = aHive.KeyCount(aPath);
    for (int i = 0; i < count && i < 64; ++i) {
        const std::string child = aHive.OpenKeyWithID(aPath, i);
        if (!child.empty())
            Walk(aHive, aPath + child + "\\", aDepth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    try {
        std::unique_ptr<TDataHive> hive = HiveFactory().GetHiveInstanceForStream();
        std::istringstream in(text);
        hive->ReadHiveFromStream(in);
        Walk(*hive, hive->MakeKeyPath({}), 0);
        std::ostringstream out;
        hive->WriteHiveToStream(out);
    } catch (const std::exception&) {
    }
    // The same bytes as the user's settings file, read by the loaders of the classes and sectors.
    std::filesystem::path user = AppName().GetUserSettingsName();
    user.replace_extension(".xml");
    std::filesystem::create_directories(user.parent_path());
    {
        std::ofstream(user, std::ios::binary | std::ios::trunc) << text;
    }
    ResetHiveFactory();
    try {
        TGroupWindClasses groups("", "");
    } catch (const std::exception&) {
    }
    try {
        TWindDirections directions(16);
        directions.LoadFromHive();
    } catch (const std::exception&) {
    }
    try {
        TRainRateClasses rain;
        rain.LoadFromHive();
    } catch (const std::exception&) {
    }
    ResetHiveFactory();
    return 0;
}
