// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);
RWByteAddressBuffer counter : register(u1);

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

    // An atomic in the loop is a side effect no optimiser may assume away.
    while (_thread_x < _width)
    {
        counter.InterlockedAdd(0, 1);
    }
    outputBuffer[uint2(_thread_x, _thread_y)] = float4(0, 0, 0, 1);
}
