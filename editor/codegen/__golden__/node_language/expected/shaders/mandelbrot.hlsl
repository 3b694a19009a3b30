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

    float _var_7 = (float)0;
    float _var_9 = (float)0;
    int _var_13 = (int)0;
    float _tofloat_0 = (float)_thread_x;
    float _tofloat_1 = (float)_thread_y;
    float _div_2 = _tofloat_0 / 200.0;
    float _div_3 = _tofloat_1 / 200.0;
    float _sub_4 = _div_2 - 2.0;
    float _sub_5 = _div_3 - 1.5;
    for (uint _step_6 = 0; ; _step_6++)
    {
        float _mul_8 = _var_7 * _var_7;
        float _mul_10 = _var_9 * _var_9;
        float _add_11 = _mul_8 + _mul_10;
        bool _lt_12 = _add_11 < 4.0;
        bool _lt_14 = _var_13 < 100;
        bool _and_15 = _lt_12 && _lt_14;
        if (!_and_15) break;
        if (_step_6 == 65536) { noteLoopCap(); break; }
        float _mul_16 = _var_7 * _var_9;
        float _mul_17 = _mul_16 * 2.0;
        float _add_18 = _mul_17 + _sub_5;
        _var_9 = _add_18;
        float _mul_19 = _var_7 * _var_7;
        float _mul_20 = _var_9 * _var_9;
        float _sub_21 = _mul_19 - _mul_20;
        float _add_22 = _sub_21 + _sub_4;
        _var_7 = _add_22;
        int _add_23 = _var_13 + 1;
        _var_13 = _add_23;
    }
    float _tofloat_24 = (float)_var_13;
    float _div_25 = _tofloat_24 / 100.0;
    float4 _color_26 = float4(_div_25, _div_25, 0, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_26;
}
