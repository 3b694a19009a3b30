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

    float _var_21 = (float)0;
    float _tofloat_0 = (float)_thread_x;
    float _tofloat_1 = (float)_thread_y;
    float _div_2 = _tofloat_0 / 800.0;
    float _div_3 = _tofloat_1 / 600.0;
    float _sub_4 = _div_2 - 0.5;
    float _sub_5 = _div_3 - 0.5;
    float _mul_6 = _sub_4 * _sub_4;
    float _mul_7 = _sub_5 * _sub_5;
    float _add_8 = _mul_6 + _mul_7;
    float _mul_9 = _add_8 * 2.0;
    float _sub_10 = 1.0 - _mul_9;
    float _clamp_11 = min(max(_sub_10, 0.0), 1.0);
    float _sub_12 = _div_3 - 0.5;
    float _sub_13 = _div_2 - 0.5;
    float _mul_14 = _sub_12 * _sub_12;
    float _mul_15 = _sub_13 * _sub_13;
    float _add_16 = _mul_14 + _mul_15;
    float _mul_17 = _add_16 * 2.0;
    float _sub_18 = 1.0 - _mul_17;
    float _clamp_19 = min(max(_sub_18, 0.0), 1.0);
    int _index_20 = 0;
    int _end_20 = (int)_thread_x;
    for (uint _step_20 = 0; _index_20 < _end_20; _index_20++, _step_20++)
    {
        if (_step_20 == 65536) { noteLoopCap(); break; }
        float _add_22 = _var_21 + (float)_index_20;
        _var_21 = _add_22;
    }
    float _mul_23 = _var_21 * 2.0;
    float _out_24 = _mul_23;
    float _div_25 = _out_24 / 100.0;
    float4 _color_26 = float4(_clamp_11, _clamp_19, _div_25, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_26;
}
