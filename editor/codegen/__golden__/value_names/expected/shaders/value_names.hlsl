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

    float2 _vec2_0 = float2(1.0, 0);
    float _float_1 = 0.0;
    int _int_2 = -3;
    uint _uint_3 = 0;
    float _add_4 = _float_1 + 2.0;
    float _tofloat_5 = (float)_int_2;
    uint2 _uvec2_6 = uint2(_thread_x, _thread_y);
    float4 _vec4_7 = float4(_add_4, 0.0, 0.0, 1.0);
    float _sub_8 = _tofloat_5 - _add_4;
    outputBuffer[_uvec2_6] = _vec4_7;
    float _mul_9 = _sub_8 * 0.5;
    float _div_10 = _mul_9 / 4.0;
    uint _touint_11 = (uint)_div_10;
    float3 _vec3_12 = float3(_div_10, 0, 0);
    outputBuffer[uint2(_touint_11, _uint_3)] = _vec4_7;
}
