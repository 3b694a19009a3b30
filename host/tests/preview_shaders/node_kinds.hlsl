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

    uint _uint_0 = 1;
    float _float_1 = 0.75;
    int _int_2 = 1;
    uint _uint_3 = 1;
    uint2 _uvec2_4 = uint2(1, 0);
    uint _touint_5 = (uint)_float_1;
    float _tofloat_6 = (float)_int_2;
    float _tofloat_7 = (float)_uint_3;
    float _tofloat_8 = (float)_touint_5;
    float4 _vec4_9 = float4(0.2, _tofloat_7, 0.6, 1.0);
    float4 _color_10 = float4(_tofloat_6, _tofloat_8, 0.25, 1.0);
    outputBuffer[_uvec2_4] = _vec4_9;
    outputBuffer[uint2(_thread_x, _uint_0)] = _color_10;
}
