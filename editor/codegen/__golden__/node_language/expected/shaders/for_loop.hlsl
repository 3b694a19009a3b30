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

    float _var_0 = (float)0;
    int _index_2 = (int)0;
    _var_0 = 0.0;
    uint2 _uvec2_1 = uint2(_thread_x, _thread_y);
    _index_2 = 0;
    int _end_2 = (int)_thread_x;
    for (uint _step_2 = 0; _index_2 < _end_2; _index_2++, _step_2++)
    {
        if (_step_2 == 65536) { noteLoopCap(); break; }
        float _add_3 = _var_0 + (float)_index_2;
        _var_0 = _add_3;
        int _mod_4 = _index_2 % (2 + (int)(2 == 0) + 2 * (int)(2 == -1));
        bool _eq_5 = _mod_4 == 1;
        if (_eq_5)
        {
            float _mul_6 = _var_0 * 2;
            _var_0 = _mul_6;
        }
    }
    float _div_7 = _var_0 / 100.0;
    float4 _color_8 = float4(_div_7, 0, 0, 1.0);
    outputBuffer[_uvec2_1] = _color_8;
}
