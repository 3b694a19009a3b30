// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID)
{
    // Thread ID
    uint _thread_x = DTid.x;
    uint _thread_y = DTid.y;
    uint _thread_z = DTid.z;
    uint3 _thread_xyz = DTid;

    // Bounds check
    uint _width, _height;
    outputBuffer.GetDimensions(_width, _height);
    if (_thread_x >= _width || _thread_y >= _height) return;

    float4 _color_0 = float4(1.0, 0, 0, 1.0);
    float4 _color_1 = float4(0, 0.5, 0.25, 0);
    float2 _vec2_2 = float2(1.0, 2.0);
    float3 _vec3_3 = float3(0.1, 0.2, 0.3);
    float _div_4 = 1.0 / 2.0;
    uint _add_5 = _thread_x + _thread_y;
    float4 _add_6 = _color_0 + _color_1;
    float3 _add_7 = float3(_vec2_2, 0) + _vec3_3;
    uint _div_8 = _add_5 / (0 + (uint)(0 == 0));
    int _mod_9 = ((int)_add_5) % (3 + (int)(3 == 0) + 2 * (int)(3 == -1));
    float4 _mul_10 = _add_6 * (float4)0.5;
    float3 _neg_11 = -_add_7;
    float4 _clamp_12 = min(max(_mul_10, (float4)0), (float4)1);
    float3 _abs_13 = abs(_neg_11);
    float4 _parts_14 = _clamp_12;
    float3 _min_15 = min(_abs_13, (float3)0.75);
    float3 _max_16 = max(_min_15, _vec3_3);
    float3 _parts_17 = _max_16;
    float4 _color_18 = float4(_parts_14.x, _parts_17.x, _div_4, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_18;
}
