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

    float _tofloat_0 = (float)_thread_x;
    float _tofloat_1 = (float)_thread_y;
    float4 _color_2 = float4(_tofloat_0, _tofloat_1, 0.5, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_2;
}
