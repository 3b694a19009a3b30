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

    float _out_12 = (float)0;
    float _out_21 = (float)0;
    int _index_22 = (int)0;
    float _var_23 = (float)0;
    float _out_27 = (float)0;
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
    _out_12 = _clamp_11;
    float _sub_13 = _div_3 - 0.5;
    float _sub_14 = _div_2 - 0.5;
    float _mul_15 = _sub_13 * _sub_13;
    float _mul_16 = _sub_14 * _sub_14;
    float _add_17 = _mul_15 + _mul_16;
    float _mul_18 = _add_17 * 2.0;
    float _sub_19 = 1.0 - _mul_18;
    float _clamp_20 = min(max(_sub_19, 0.0), 1.0);
    _out_21 = _clamp_20;
    _index_22 = 0;
    int _end_22 = (int)_thread_x;
    for (uint _step_22 = 0; _index_22 < _end_22; _index_22++, _step_22++)
    {
        if (_step_22 == 65536) { noteLoopCap(); break; }
        float _add_24 = _var_23 + (float)_index_22;
        _var_23 = _add_24;
    }
    float _in_25 = _var_23;
    float _mul_26 = _in_25 * 2.0;
    _out_27 = _mul_26;
    float _div_28 = _out_27 / 100.0;
    float4 _color_29 = float4(_out_12, _out_21, _div_28, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_29;
}
