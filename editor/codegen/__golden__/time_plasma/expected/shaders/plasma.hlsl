// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

// Inputs of the frame, set before each frame
cbuffer FrameInputs : register(b0)
{
    float _time;
    uint _frame;
    float2 _mouse;
};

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

    float2 _uv_0 = (float2(_thread_x, _thread_y) + 0.5) / float2(_width, _height);
    float2 _mul_1 = _uv_0 * (float2)10;
    float2 _add_2 = _mul_1 + (float2)_time;
    float2 _sin_3 = sin(_add_2);
    float2 _parts_4 = _sin_3;
    float4 _color_5 = float4(_parts_4.x, _parts_4.y, 0.5, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_5;
}
