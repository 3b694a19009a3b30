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

    float _float_0 = 0.75;
    float _float_1 = 0.25;
    // TODO: Implement node type 'texture_read'
    // TODO: Implement node type 'group_id'
    // TODO: Implement node type 'subgraph'
    // TODO: Implement node type 'odd #include "secret.hlsl"'
    outputBuffer[0] = _float_1;
}
