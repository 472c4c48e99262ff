// The parameter changes of one block, as the host hands them in and takes them back: one queue
// of (sample offset, normalized value) points per changed parameter. Both are the host's objects,
// valid only during the process call that gives them.
#pragma once

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

using ParamID = uint32;
using ParamValue = double;

class IParamValueQueue : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

    virtual ParamID PLUGIN_API getParameterId() = 0;
    virtual int32 PLUGIN_API getPointCount() = 0;
    virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
    virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;
};

}  // namespace vst3
