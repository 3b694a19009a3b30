// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

// Loops stop after 65,536 iterations; the preview learns when one did.
#ifdef VOLMAR_LOOP_CAP_FLAG
RWStructuredBuffer<uint> loopCapReached : register(u1);
void noteLoopCap() { loopCapReached[0] = 1; }
#else
void noteLoopCap() {}
#endif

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

    for (uint _step_0 = 0; ; _step_0++)
    {
        if (!true) break;
        if (_step_0 == 65536) { noteLoopCap(); break; }
    }
    float4 _color_1 = float4(1.0, 0.0, 0.0, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_1;
}
