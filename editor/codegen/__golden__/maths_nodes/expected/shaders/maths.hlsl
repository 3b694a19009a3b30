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

uint noise_hash(int2 cell)
{
    uint h = (uint)cell.x * 0x8da6b343u ^ (uint)cell.y * 0xd8163841u;
    h = (h ^ (h >> 16)) * 0x7feb352du;
    h = (h ^ (h >> 15)) * 0x846ca68bu;
    return h ^ (h >> 16);
}

float value_noise(float2 p)
{
    float2 i = floor(p);
    float2 f = p - i;
    float2 u = f * f * (3.0 - 2.0 * f);
    int2 cell = (int2)i;
    float a = (float)(noise_hash(cell) >> 8) / 16777216.0;
    float b = (float)(noise_hash(cell + int2(1, 0)) >> 8) / 16777216.0;
    float c = (float)(noise_hash(cell + int2(0, 1)) >> 8) / 16777216.0;
    float d = (float)(noise_hash(cell + int2(1, 1)) >> 8) / 16777216.0;
    return lerp(lerp(a, b, u.x), lerp(c, d, u.x), u.y);
}

float noise_slope(int2 cell, float2 offset)
{
    uint h = noise_hash(cell);
    return ((h & 1u) != 0u ? offset.x : -offset.x) + ((h & 2u) != 0u ? offset.y : -offset.y);
}

float gradient_noise(float2 p)
{
    float2 i = floor(p);
    float2 f = p - i;
    float2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
    int2 cell = (int2)i;
    float a = noise_slope(cell, f);
    float b = noise_slope(cell + int2(1, 0), f - float2(1.0, 0.0));
    float c = noise_slope(cell + int2(0, 1), f - float2(0.0, 1.0));
    float d = noise_slope(cell + int2(1, 1), f - float2(1.0, 1.0));
    return lerp(lerp(a, b, u.x), lerp(c, d, u.x), u.y);
}

float cellular_noise(float2 p)
{
    float2 i = floor(p);
    float2 f = p - i;
    int2 cell = (int2)i;
    float nearest = 8.0;
    for (int y = -1; y <= 1; y++)
    {
        for (int x = -1; x <= 1; x++)
        {
            uint h = noise_hash(cell + int2(x, y));
            float2 feature = float2((float)x, (float)y) + float2((float)(h & 0xffffu), (float)(h >> 16)) / 65536.0;
            float2 d = feature - f;
            nearest = min(nearest, dot(d, d));
        }
    }
    return sqrt(nearest);
}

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
    float2 _sin_1 = sin(_uv_0);
    float2 _cos_2 = cos(_uv_0);
    float2 _tan_3 = tan(_uv_0);
    float2 _asin_4 = asin(_uv_0);
    float2 _acos_5 = acos(_uv_0);
    float2 _atan_6 = atan(_uv_0);
    float2 _exp_7 = exp(_uv_0);
    float2 _exp2_8 = exp2(_uv_0);
    float2 _log_9 = log(_uv_0);
    float2 _log2_10 = log2(_uv_0);
    float2 _sqrt_11 = sqrt(_uv_0);
    float2 _rsqrt_12 = rsqrt(_uv_0);
    float2 _floor_13 = floor(_uv_0);
    float2 _ceil_14 = ceil(_uv_0);
    float2 _round_15 = round(_uv_0);
    float2 _trunc_16 = trunc(_uv_0);
    float2 _frac_17 = frac(_uv_0);
    float2 _sign_18 = sign(_uv_0);
    float2 _saturate_19 = saturate(_uv_0);
    float2 _normalize_20 = normalize(_uv_0);
    float2 _pow_21 = pow(_uv_0, (float2)2);
    float2 _lerp_22 = lerp(_uv_0, (float2)1, (float2)0.25);
    float2 _step_23 = step((float2)0.5, _uv_0);
    float _length_24 = length(_uv_0);
    float _noise_25 = value_noise(_uv_0);
    float _noise_26 = gradient_noise(_uv_0);
    float _noise_27 = cellular_noise(_uv_0);
    float _dot_28 = dot(_uv_0, (float2)(uint2(_width, _height)));
    float _tofloat_29 = (float)_width;
    float2 _atan2_30 = atan2(_mouse, _uv_0);
    float _distance_31 = distance(_uv_0, _mouse);
    float3 _cross_32 = cross(float3(_uv_0, 0), (float3)_frame);
    float2 _reflect_33 = reflect(_uv_0, _normalize_20);
    float _smoothstep_34 = smoothstep(0.2, 0.8, _length_24);
    float4 _color_35 = float4(_noise_25, _noise_26, _noise_27, 1.0);
    outputBuffer[uint2(_thread_x, _thread_y)] = _color_35;
}
