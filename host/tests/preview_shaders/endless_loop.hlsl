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

    uint _i = 0;
    while (_thread_x < _width)
    {
        _i = _i + 1;
        outputBuffer[uint2(_thread_x, _thread_y)] = float4(0, 0, 0, (float)_i);
    }
}
