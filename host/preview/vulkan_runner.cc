/*
 * Runs a compute shader once over an image of a given size with Vulkan and returns the pixels it
 * wrote. A pipeline is built by `add` or found again by `cached`, and `run` then binds its
 * resources, dispatches it, waits for the GPU and copies the result out. One device, with one
 * command buffer and one fence, serves all runs, so they go strictly one after another. Vulkan
 * failures travel as exceptions inside this code and leave the public methods as messages. A
 * failed run, or a lost device while building, throws away the device together with the cached
 * pipelines, and the next call that needs a device makes a new one.
 */
#include "preview/vulkan_runner.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace volmar::preview {

namespace {

// Pipelines kept for shaders seen before; a graph being edited makes a new text per change.
constexpr std::size_t kCachedPipelines = 32;
// Size of the zero-filled buffer that stands in for buffers the preview cannot provide.
constexpr VkDeviceSize kZeroBufferSize = 64 * 1024;
constexpr VkFormat kOutputFormat = VK_FORMAT_R8G8B8A8_UNORM;

const char* result_name(VkResult result) {
  switch (result) {
    case VK_ERROR_OUT_OF_HOST_MEMORY:
      return "out of host memory";
    case VK_ERROR_OUT_OF_DEVICE_MEMORY:
      return "out of device memory";
    case VK_ERROR_INITIALIZATION_FAILED:
      return "initialisation failed";
    case VK_ERROR_DEVICE_LOST:
      return "the device was lost";
    case VK_ERROR_INCOMPATIBLE_DRIVER:
      return "no compatible Vulkan driver";
    case VK_ERROR_EXTENSION_NOT_PRESENT:
      return "a required extension is missing";
    case VK_ERROR_FEATURE_NOT_PRESENT:
      return "a required feature is missing";
    default:
      return "Vulkan error";
  }
}

// `what` is normally the call that failed. With VK_SUCCESS as the result it is a complete message
// instead, which `describe` passes on unchanged.
struct VulkanError {
  std::string what;
  VkResult result;
};

// Throws on anything but VK_SUCCESS, so a positive status such as VK_TIMEOUT counts as a failure
// too. Callers must therefore sit under one of the try blocks in `ensure_device`, `add` or `run`.
void check(VkResult result, const char* call) {
  if (result != VK_SUCCESS) throw VulkanError{call, result};
}

// The set layouts, the pool sizes and the descriptor writes all take their type from here, because
// Vulkan requires a write's type to match the layout's.
VkDescriptorType descriptor_type(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kStorageImage:
      return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    case ResourceKind::kSampledImage:
      return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    case ResourceKind::kSampler:
      return VK_DESCRIPTOR_TYPE_SAMPLER;
    case ResourceKind::kUniformBuffer:
      return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    case ResourceKind::kStorageBuffer:
      break;
  }
  return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
}

bool is_output(const Resource& resource) {
  return resource.kind == ResourceKind::kStorageImage && resource.set == 0 && resource.binding == 0;
}

// The constant buffer at b0: the frame's inputs, which the request supplies.
bool is_frame_inputs(const Resource& resource) {
  return resource.kind == ResourceKind::kUniformBuffer && resource.set == 0 &&
         resource.binding == kCbufferBindingShift;
}

// Bytes bound for the frame's inputs: the declared block is 16; the rest reads zero.
constexpr VkDeviceSize kFrameInputsSize = 256;
// Bytes bound for the loop-cap flag: the shader writes only its first word.
constexpr VkDeviceSize kLoopCapFlagSize = 256;

}  // namespace

// A buffer or image with its memory.
struct Buffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  // The host's view of the memory for as long as the buffer lives; stays null for a buffer made
  // without `host_visible`.
  void* mapped = nullptr;
};
struct Image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
};

// Owns the Vulkan objects that outlive a single run. The handles start out null, so the destructor
// also copes with a device whose creation stopped halfway. The buffers and images below, apart
// from their handles being null, do not exist until an `ensure_` method makes them.
struct Device {
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  VkCommandPool pool = VK_NULL_HANDLE;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  VkFence fence = VK_NULL_HANDLE;
  VkPhysicalDeviceMemoryProperties memory{};
  VkPhysicalDeviceLimits limits{};

  // The output image and the buffer it is read back through, for the last size used.
  Image output;
  Buffer readback;
  // The size `output` and `readback` were made for, which `ensure_output` compares with the size
  // asked for.
  std::uint32_t width = 0, height = 0;
  // Stand-ins for inputs the preview cannot provide, zeroed before every run that uses them.
  Image zero_image;
  Buffer zero_buffer;
  VkSampler sampler = VK_NULL_HANDLE;
  // The frame's inputs, written by the host before each run that reads them.
  Buffer frame_inputs;
  // Zeroed before each run whose shader declares it, read back after.
  Buffer loop_cap_flag;

  ~Device();
  std::uint32_t memory_type(std::uint32_t allowed, VkMemoryPropertyFlags wanted,
                            VkMemoryPropertyFlags preferred) const;
  Buffer make_buffer(VkDeviceSize size, VkBufferUsageFlags usage, bool host_visible) const;
  Image make_image(std::uint32_t width, std::uint32_t height, VkImageUsageFlags usage) const;
  void destroy(Buffer& buffer) const;
  void destroy(Image& image) const;
  void ensure_output(std::uint32_t width, std::uint32_t height);
  void ensure_stand_ins();
  void ensure_frame_inputs();
  void ensure_loop_cap_flag();
};

// Owns what one compiled shader needs to run, and keeps the raw device handle to destroy it with.
// It must therefore be destroyed before the `Device` that handle came from.
struct Pipeline {
  VkDevice device = VK_NULL_HANDLE;
  ShaderLayout layout;
  VkShaderModule module = VK_NULL_HANDLE;
  // Indexed by register space, as `sets` is; a space the shader skips has an empty layout.
  std::vector<VkDescriptorSetLayout> set_layouts;
  VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
  VkDescriptorPool descriptor_pool = VK_NULL_HANDLE;
  std::vector<VkDescriptorSet> sets;

  // Vulkan ignores null handles here, so this also cleans up a pipeline that `add` gave up on
  // partway. The descriptor sets need no call of their own: they go with their pool.
  ~Pipeline() {
    vkDestroyPipeline(device, pipeline, nullptr);
    vkDestroyPipelineLayout(device, pipeline_layout, nullptr);
    vkDestroyDescriptorPool(device, descriptor_pool, nullptr);
    for (VkDescriptorSetLayout set : set_layouts)
      vkDestroyDescriptorSetLayout(device, set, nullptr);
    vkDestroyShaderModule(device, module, nullptr);
  }
  bool uses_stand_ins() const {
    return std::any_of(layout.resources.begin(), layout.resources.end(), [](const Resource& r) {
      return !is_output(r) && !is_frame_inputs(r) && !r.loop_cap_flag;
    });
  }
};

// Objects made from the device go before it, and the device before the instance. The wait comes
// first because nothing may be destroyed while the GPU still uses it; its result is ignored, so a
// lost device is torn down the same way. The command buffer is freed with its pool.
Device::~Device() {
  if (device) {
    vkDeviceWaitIdle(device);
    destroy(output);
    destroy(readback);
    destroy(zero_image);
    destroy(zero_buffer);
    destroy(frame_inputs);
    destroy(loop_cap_flag);
    vkDestroySampler(device, sampler, nullptr);
    vkDestroyFence(device, fence, nullptr);
    vkDestroyCommandPool(device, pool, nullptr);
    vkDestroyDevice(device, nullptr);
  }
  if (instance) vkDestroyInstance(instance, nullptr);
}

// Returns the first type that has both the `wanted` and the `preferred` flags, else the first that
// has the `wanted` ones. If type 1 is host-visible and coherent and type 2 is cached as well, a
// request that prefers cached memory remembers 1 and returns 2. Throws when no allowed type has
// the wanted flags.
std::uint32_t Device::memory_type(std::uint32_t allowed, VkMemoryPropertyFlags wanted,
                                  VkMemoryPropertyFlags preferred) const {
  std::optional<std::uint32_t> fallback;
  for (std::uint32_t index = 0; index < memory.memoryTypeCount; ++index) {
    const VkMemoryPropertyFlags flags = memory.memoryTypes[index].propertyFlags;
    // Bit n of `allowed` says whether the buffer or image may live in memory type n.
    if (!(allowed & (1u << index)) || (flags & wanted) != wanted) continue;
    if ((flags & preferred) == preferred) return index;
    if (!fallback) fallback = index;
  }
  if (!fallback) throw VulkanError{"no suitable memory type", VK_ERROR_OUT_OF_DEVICE_MEMORY};
  return *fallback;
}

// Each buffer gets an allocation of its own, bound at offset 0. The result has no destructor, so
// whoever receives it must pass it to `destroy`.
Buffer Device::make_buffer(VkDeviceSize size, VkBufferUsageFlags usage, bool host_visible) const {
  Buffer made;
  VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  check(vkCreateBuffer(device, &info, nullptr, &made.buffer), "vkCreateBuffer");
  VkMemoryRequirements needs;
  vkGetBufferMemoryRequirements(device, made.buffer, &needs);
  VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  // The driver may ask for more than `size`, for alignment or padding.
  allocate.allocationSize = needs.size;
  // Host-visible memory has to be coherent, because the code writes and reads the mapping without
  // flush or invalidate calls. Cached memory is preferred since the host reads whole images back
  // through it. For other buffers device-local is merely a preference, so any type the buffer
  // allows will do.
  allocate.memoryTypeIndex =
      host_visible
          ? memory_type(needs.memoryTypeBits,
                        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                        VK_MEMORY_PROPERTY_HOST_CACHED_BIT)
          : memory_type(needs.memoryTypeBits, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  check(vkAllocateMemory(device, &allocate, nullptr, &made.memory), "vkAllocateMemory");
  check(vkBindBufferMemory(device, made.buffer, made.memory, 0), "vkBindBufferMemory");
  if (host_visible)
    check(vkMapMemory(device, made.memory, 0, size, 0, &made.mapped), "vkMapMemory");
  return made;
}

// Makes a single-level, single-layer 2D image with a view over all of it. Its layout starts
// undefined, so it has to go through `clear_for_shader` before a shader may touch it.
Image Device::make_image(std::uint32_t width, std::uint32_t height, VkImageUsageFlags usage) const {
  Image made;
  VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = kOutputFormat;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  check(vkCreateImage(device, &info, nullptr, &made.image), "vkCreateImage");
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(device, made.image, &needs);
  VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  allocate.allocationSize = needs.size;
  allocate.memoryTypeIndex =
      memory_type(needs.memoryTypeBits, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  check(vkAllocateMemory(device, &allocate, nullptr, &made.memory), "vkAllocateMemory");
  check(vkBindImageMemory(device, made.image, made.memory, 0), "vkBindImageMemory");
  VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  view.image = made.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = kOutputFormat;
  view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  check(vkCreateImageView(device, &view, nullptr, &made.view), "vkCreateImageView");
  return made;
}

// Leaves the handles null, so destroying twice does nothing and the `ensure_` methods see that the
// buffer is gone. Freeing the memory also ends its mapping.
void Device::destroy(Buffer& buffer) const {
  vkDestroyBuffer(device, buffer.buffer, nullptr);
  vkFreeMemory(device, buffer.memory, nullptr);
  buffer = {};
}

void Device::destroy(Image& image) const {
  vkDestroyImageView(device, image.view, nullptr);
  vkDestroyImage(device, image.image, nullptr);
  vkFreeMemory(device, image.memory, nullptr);
  image = {};
}

// Keeps the image and its readback buffer while the size stays the same, and otherwise replaces
// both. The old pair is destroyed at once, which is allowed because `run` waits for its work to
// finish before it returns.
void Device::ensure_output(std::uint32_t new_width, std::uint32_t new_height) {
  if (output.image && width == new_width && height == new_height) return;
  destroy(output);
  destroy(readback);
  width = new_width;
  height = new_height;
  // The storage use is for the shader, the transfer source for the copy to `readback`, and the
  // transfer destination for the clear before each run.
  output = make_image(width, height,
                      VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                          VK_IMAGE_USAGE_TRANSFER_DST_BIT);
  // Widening first makes the product 64-bit: 40000 by 40000 pixels need 6.4 billion bytes, more
  // than 32 bits hold.
  readback = make_buffer(VkDeviceSize{width} * height * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT, true);
}

// Makes the image, the buffer and the sampler together, so testing the buffer alone is enough. If
// one of them fails, `run` drops the whole device, and a partial set is not met again.
void Device::ensure_stand_ins() {
  if (zero_buffer.buffer) return;
  // Both storage and sampled use, since this one image is bound to textures and to writable images
  // alike; the buffer below likewise serves uniform and storage bindings.
  zero_image = make_image(
      1, 1,
      VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
  zero_buffer =
      make_buffer(kZeroBufferSize,
                  VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT |
                      VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                  false);
  VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  info.magFilter = info.minFilter = VK_FILTER_NEAREST;
  info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  check(vkCreateSampler(device, &info, nullptr, &sampler), "vkCreateSampler");
}

void Device::ensure_frame_inputs() {
  if (frame_inputs.buffer) return;
  frame_inputs = make_buffer(kFrameInputsSize, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, true);
  // `run` overwrites just the bytes of its `FrameInputs`, so the rest of the block keeps these
  // zeros.
  std::memset(frame_inputs.mapped, 0, kFrameInputsSize);
}

// The new buffer's contents are undefined here; `run` zeroes it before each use.
void Device::ensure_loop_cap_flag() {
  if (loop_cap_flag.buffer) return;
  loop_cap_flag = make_buffer(kLoopCapFlagSize, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, true);
}

namespace {

// The first device that computes and writes storage images without a declared format (the
// HLSL output names none): a GPU before a CPU implementation such as lavapipe.
std::optional<std::pair<VkPhysicalDevice, std::uint32_t>> pick_device(VkInstance instance) {
  // The first call asks for the number of devices and the second fills the list. With no devices
  // the loop does not run and the result is empty.
  std::uint32_t count = 0;
  vkEnumeratePhysicalDevices(instance, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(instance, &count, devices.data());
  std::optional<std::pair<VkPhysicalDevice, std::uint32_t>> best;
  // Below the lowest rank, so that a CPU device, ranked 0, is still taken when it is the only one.
  int best_rank = -1;
  for (VkPhysicalDevice physical : devices) {
    VkPhysicalDeviceFeatures features;
    vkGetPhysicalDeviceFeatures(physical, &features);
    if (!features.shaderStorageImageWriteWithoutFormat) continue;
    std::uint32_t families = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, nullptr);
    std::vector<VkQueueFamilyProperties> properties(families);
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, properties.data());
    // Takes the first family that can compute, whatever else it can do; its position in the list
    // is the family index Vulkan expects.
    const auto compute = std::find_if(properties.begin(), properties.end(), [](const auto& p) {
      return (p.queueFlags & VK_QUEUE_COMPUTE_BIT) != 0;
    });
    if (compute == properties.end()) continue;
    VkPhysicalDeviceProperties about;
    vkGetPhysicalDeviceProperties(physical, &about);
    const int rank = about.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU     ? 3
                     : about.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU ? 2
                     : about.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU            ? 0
                                                                                  : 1;
    // Strictly greater, so among devices of equal rank the first one listed wins.
    if (rank > best_rank) {
      best_rank = rank;
      best = {physical, static_cast<std::uint32_t>(compute - properties.begin())};
    }
  }
  return best;
}

// Any step may throw. The half-filled `Device` is then destroyed on the way out, which releases
// what had been made so far.
std::unique_ptr<Device> make_device() {
  auto made = std::make_unique<Device>();
  VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "volmar-preview";
  app.apiVersion = VK_API_VERSION_1_1;
  VkInstanceCreateInfo instance_info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  instance_info.pApplicationInfo = &app;
  check(vkCreateInstance(&instance_info, nullptr, &made->instance), "vkCreateInstance");
  const auto picked = pick_device(made->instance);
  if (!picked) {
    throw VulkanError{"no Vulkan device can run compute shaders that write RGBA8 images",
                      VK_SUCCESS};
  }
  made->physical = picked->first;
  vkGetPhysicalDeviceMemoryProperties(made->physical, &made->memory);
  VkPhysicalDeviceProperties about;
  vkGetPhysicalDeviceProperties(made->physical, &about);
  made->limits = about.limits;

  VkPhysicalDeviceFeatures supported, enabled{};
  vkGetPhysicalDeviceFeatures(made->physical, &supported);
  // Needs no check, as `pick_device` passes over devices without it. Reading without a format is
  // optional: it is requested just where supported, because asking for a missing feature makes
  // device creation fail.
  enabled.shaderStorageImageWriteWithoutFormat = VK_TRUE;
  enabled.shaderStorageImageReadWithoutFormat = supported.shaderStorageImageReadWithoutFormat;
  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  queue.queueFamilyIndex = picked->second;
  queue.queueCount = 1;
  queue.pQueuePriorities = &priority;
  VkDeviceCreateInfo device_info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
  device_info.queueCreateInfoCount = 1;
  device_info.pQueueCreateInfos = &queue;
  device_info.pEnabledFeatures = &enabled;
  check(vkCreateDevice(made->physical, &device_info, nullptr, &made->device), "vkCreateDevice");
  vkGetDeviceQueue(made->device, picked->second, 0, &made->queue);

  VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  // Without this flag `run` could not reset its command buffer on its own to record it again.
  pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool.queueFamilyIndex = picked->second;
  check(vkCreateCommandPool(made->device, &pool, nullptr, &made->pool), "vkCreateCommandPool");
  VkCommandBufferAllocateInfo commands{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  commands.commandPool = made->pool;
  commands.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  commands.commandBufferCount = 1;
  check(vkAllocateCommandBuffers(made->device, &commands, &made->commands),
        "vkAllocateCommandBuffers");
  VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  check(vkCreateFence(made->device, &fence, nullptr, &made->fence), "vkCreateFence");
  return made;
}

// Gives, for example, "vkQueueSubmit failed: the device was lost", or the bare text when the error
// carries VK_SUCCESS.
std::string describe(const VulkanError& error) {
  if (error.result == VK_SUCCESS) return error.what;
  return error.what + " failed: " + result_name(error.result);
}

// Makes the earlier stage's writes visible to the later one and changes the layout in the same
// step. It covers the one level and layer that `make_image` creates, and no queue family takes
// over the image.
void image_barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
                   VkAccessFlags src_access, VkAccessFlags dst_access,
                   VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  barrier.srcAccessMask = src_access;
  barrier.dstAccessMask = dst_access;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

// Clears an image to zero and leaves it in the general layout for the shader.
void clear_for_shader(VkCommandBuffer commands, VkImage image) {
  // Starting from the undefined layout discards the old contents, so this works both for a new
  // image and for one a previous run left in another layout. There is no earlier access to wait
  // for, since that run has finished.
  image_barrier(commands, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                VK_PIPELINE_STAGE_TRANSFER_BIT);
  const VkClearColorValue zero{};
  const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdClearColorImage(commands, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &range);
  image_barrier(commands, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                VK_ACCESS_TRANSFER_WRITE_BIT,
                VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
}

}  // namespace

VulkanRunner::VulkanRunner() = default;
VulkanRunner::~VulkanRunner() { drop_device(); }

// Pointers handed out by `cached` and `add` are dead after this.
void VulkanRunner::drop_device() {
  pipelines_.clear();  // before the device they belong to
  device_.reset();
}

// Returns nothing when a device is ready, else the message for the user. A failure leaves
// `device_` null, so the next call tries again.
std::optional<std::string> VulkanRunner::ensure_device() {
  if (device_) return std::nullopt;
  try {
    device_ = make_device();
    return std::nullopt;
  } catch (const VulkanError& error) {
    return "preview unavailable: " + describe(error);
  }
}

// Looks through the list and returns null if the key is not there. A hit moves to the front, which
// keeps the list ordered by last use; splicing relinks the entry without moving the pipeline, so
// earlier pointers to it stay good.
Pipeline* VulkanRunner::cached(const std::string& key) {
  const auto found = std::find_if(pipelines_.begin(), pipelines_.end(),
                                  [&](const auto& entry) { return entry.first == key; });
  if (found == pipelines_.end()) return nullptr;
  pipelines_.splice(pipelines_.begin(), pipelines_, found);
  return pipelines_.front().second.get();
}

// Builds the pipeline for a shader and puts it at the front of the cache. It does not look for the
// key first; that is what `cached` is for. The pointer returned is owned by the cache and lasts
// until the entry is evicted or the device dropped.
std::variant<Pipeline*, std::string> VulkanRunner::add(const std::string& key, const Spirv& spirv,
                                                       const ShaderLayout& layout,
                                                       std::size_t push_words) {
  if (std::none_of(layout.resources.begin(), layout.resources.end(), is_output)) {
    return std::string("Shader cannot be previewed: it has no RWTexture2D output at register u0");
  }
  if (auto unavailable = ensure_device()) return *unavailable;
  // One descriptor set per register space up to the highest used: past the device's limit
  // pipeline creation fails in the driver, or worse.
  const std::uint32_t sets_allowed = device_->limits.maxBoundDescriptorSets;
  for (const Resource& resource : layout.resources) {
    if (resource.set >= sets_allowed) {
      return "Shader cannot be previewed: register space " + std::to_string(resource.set) +
             " is past this device's limit of " + std::to_string(sets_allowed) + " spaces";
    }
  }
  VkDevice device = device_->device;
  auto made = std::make_unique<Pipeline>();
  made->device = device;
  made->layout = layout;
  try {
    VkShaderModuleCreateInfo module{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    module.codeSize = spirv.size() * sizeof(std::uint32_t);
    module.pCode = spirv.data();
    check(vkCreateShaderModule(device, &module, nullptr, &made->module), "vkCreateShaderModule");

    // One descriptor set layout per set number up to the highest the shader uses.
    std::uint32_t set_count = 1;
    // Set numbers index an array, so gaps count too: spaces 0 and 3 give four sets, with 1 and 2
    // empty. Adding one cannot wrap, as the spaces were checked against the device's limit above.
    for (const Resource& resource : layout.resources) {
      set_count = std::max(set_count, resource.set + 1);
    }
    std::map<VkDescriptorType, std::uint32_t> type_counts;
    for (std::uint32_t set = 0; set < set_count; ++set) {
      std::vector<VkDescriptorSetLayoutBinding> bindings;
      for (const Resource& resource : layout.resources) {
        if (resource.set != set) continue;
        bindings.push_back({resource.binding, descriptor_type(resource.kind), 1,
                            VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
        // Counted over all sets, so the pool holds exactly the descriptors that the one allocation
        // below takes.
        ++type_counts[descriptor_type(resource.kind)];
      }
      VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
      info.bindingCount = static_cast<std::uint32_t>(bindings.size());
      info.pBindings = bindings.data();
      // The slot goes in first, so the new layout belongs to `made` from the start and is
      // destroyed if a later step throws.
      made->set_layouts.push_back(VK_NULL_HANDLE);
      check(vkCreateDescriptorSetLayout(device, &info, nullptr, &made->set_layouts.back()),
            "vkCreateDescriptorSetLayout");
    }
    std::vector<VkDescriptorPoolSize> sizes;
    for (const auto& [type, count] : type_counts) sizes.push_back({type, count});
    VkDescriptorPoolCreateInfo pool{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pool.maxSets = set_count;
    pool.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
    pool.pPoolSizes = sizes.data();
    check(vkCreateDescriptorPool(device, &pool, nullptr, &made->descriptor_pool),
          "vkCreateDescriptorPool");
    VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    allocate.descriptorPool = made->descriptor_pool;
    allocate.descriptorSetCount = set_count;
    allocate.pSetLayouts = made->set_layouts.data();
    made->sets.resize(set_count);
    check(vkAllocateDescriptorSets(device, &allocate, made->sets.data()),
          "vkAllocateDescriptorSets");

    // Lifted literals are 32-bit words: three of them make a range of 12 bytes.
    const VkPushConstantRange push{VK_SHADER_STAGE_COMPUTE_BIT, 0,
                                   static_cast<std::uint32_t>(push_words * 4)};
    VkPipelineLayoutCreateInfo pipeline_layout{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    pipeline_layout.setLayoutCount = set_count;
    pipeline_layout.pSetLayouts = made->set_layouts.data();
    // Vulkan does not allow a push-constant range of size zero, so a shader without lifted
    // literals declares none.
    pipeline_layout.pushConstantRangeCount = push_words > 0 ? 1 : 0;
    pipeline_layout.pPushConstantRanges = &push;
    check(vkCreatePipelineLayout(device, &pipeline_layout, nullptr, &made->pipeline_layout),
          "vkCreatePipelineLayout");
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = made->module;
    // The module must have its entry point under this name.
    info.stage.pName = "CSMain";
    info.layout = made->pipeline_layout;
    check(vkCreateComputePipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &made->pipeline),
          "vkCreateComputePipelines");
  } catch (const VulkanError& error) {
    // Before `drop_device`, which clears the cached pipelines but does not know this one; its
    // handles must go while the device still exists.
    made.reset();
    // Other failures concern this shader alone, so the device and the cached pipelines are kept.
    if (error.result == VK_ERROR_DEVICE_LOST) drop_device();
    return "Preview failed: " + describe(error);
  }
  pipelines_.emplace_front(key, std::move(made));
  // With a 33rd pipeline the last entry goes, the one unused for longest. The new one is at the
  // front and cannot be the one evicted.
  if (pipelines_.size() > kCachedPipelines) pipelines_.pop_back();
  return pipelines_.front().second.get();
}

// Runs the pipeline once and blocks until its pixels are in host memory. `pipeline` must belong to
// the current device, and `push` must fit the `push_words` it was added with.
Reply VulkanRunner::run(Pipeline& pipeline, const std::vector<std::uint32_t>& push,
                        std::uint32_t width, std::uint32_t height, const FrameInputs& frame) {
  if (auto unavailable = ensure_device()) return *unavailable;
  Device& gpu = *device_;
  try {
    // Has to come before the descriptors are written, as a new size brings a new image view.
    gpu.ensure_output(width, height);
    const bool stand_ins = pipeline.uses_stand_ins();
    if (stand_ins) gpu.ensure_stand_ins();
    bool loop_cap_flag = false;

    // Every binding is written anew: the output image changes with the size.
    std::vector<VkDescriptorImageInfo> images(pipeline.layout.resources.size());
    // Both lists get their full size up front, because the writes keep pointers into them that
    // growing would invalidate.
    std::vector<VkDescriptorBufferInfo> buffers(pipeline.layout.resources.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (std::size_t index = 0; index < pipeline.layout.resources.size(); ++index) {
      const Resource& resource = pipeline.layout.resources[index];
      VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
      write.dstSet = pipeline.sets[resource.set];
      write.dstBinding = resource.binding;
      write.descriptorCount = 1;
      write.descriptorType = descriptor_type(resource.kind);
      if (is_frame_inputs(resource)) {
        // No run is in flight: the last one was waited for, so the memory is free to write.
        gpu.ensure_frame_inputs();
        std::memcpy(gpu.frame_inputs.mapped, &frame, sizeof frame);
        buffers[index] = {gpu.frame_inputs.buffer, 0, kFrameInputsSize};
        write.pBufferInfo = &buffers[index];
      } else if (resource.loop_cap_flag) {
        gpu.ensure_loop_cap_flag();
        // Zeroed by the host before submission, so a nonzero word afterwards was written by this
        // run's shader.
        std::memset(gpu.loop_cap_flag.mapped, 0, kLoopCapFlagSize);
        loop_cap_flag = true;
        buffers[index] = {gpu.loop_cap_flag.buffer, 0, kLoopCapFlagSize};
        write.pBufferInfo = &buffers[index];
      } else if (resource.kind == ResourceKind::kUniformBuffer ||
                 resource.kind == ResourceKind::kStorageBuffer) {
        const VkDeviceSize limit = resource.kind == ResourceKind::kUniformBuffer
                                       ? gpu.limits.maxUniformBufferRange
                                       : gpu.limits.maxStorageBufferRange;
        // A binding may not exceed the device's range limit: where uniform buffers are limited to
        // 16 KiB, only that much of the 64 KiB is bound.
        buffers[index] = {gpu.zero_buffer.buffer, 0, std::min(kZeroBufferSize, limit)};
        write.pBufferInfo = &buffers[index];
      } else {
        // Vulkan reads just the fields the descriptor type needs: the sampler for a sampler, the
        // view and layout for an image. The general layout is the one `clear_for_shader` leaves
        // the images in.
        images[index] = {gpu.sampler, is_output(resource) ? gpu.output.view : gpu.zero_image.view,
                         VK_IMAGE_LAYOUT_GENERAL};
        write.pImageInfo = &images[index];
      }
      writes.push_back(write);
    }
    vkUpdateDescriptorSets(gpu.device, static_cast<std::uint32_t>(writes.size()), writes.data(), 0,
                           nullptr);

    VkCommandBuffer commands = gpu.commands;
    check(vkResetCommandBuffer(commands, 0), "vkResetCommandBuffer");
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    check(vkBeginCommandBuffer(commands, &begin), "vkBeginCommandBuffer");
    // Pixels no thread writes stay transparent black.
    clear_for_shader(commands, gpu.output.image);
    if (stand_ins) {
      clear_for_shader(commands, gpu.zero_image.image);
      vkCmdFillBuffer(commands, gpu.zero_buffer.buffer, 0, VK_WHOLE_SIZE, 0);
      // Without this barrier the shader could start before the fill is done and read what an
      // earlier run left.
      VkMemoryBarrier filled{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
      filled.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      filled.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
      vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
                           VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &filled, 0, nullptr, 0,
                           nullptr);
    }
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.pipeline);
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.pipeline_layout, 0,
                            static_cast<std::uint32_t>(pipeline.sets.size()), pipeline.sets.data(),
                            0, nullptr);
    if (!push.empty()) {
      vkCmdPushConstants(commands, pipeline.pipeline_layout, VK_SHADER_STAGE_COMPUTE_BIT, 0,
                         static_cast<std::uint32_t>(push.size() * 4), push.data());
    }
    const ShaderLayout& layout = pipeline.layout;
    // Rounds up so that partial groups cover the edges: 100 pixels in groups of 8 give (100 + 7) /
    // 8 = 13 groups, or 104 threads. Image writes beyond the edge have no effect.
    vkCmdDispatch(commands, (width + layout.group_x - 1) / layout.group_x,
                  (height + layout.group_y - 1) / layout.group_y, 1);
    image_barrier(commands, gpu.output.image, VK_IMAGE_LAYOUT_GENERAL,
                  VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_WRITE_BIT,
                  VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT);
    // The row length and image height left at zero mean tightly packed rows, so pixel (x, y) lands
    // at byte (y * width + x) * 4.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(commands, gpu.output.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           gpu.readback.buffer, 1, &region);
    // The copy and the shader's own buffer writes (the loop-cap flag) are read by the host.
    VkMemoryBarrier copied{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    copied.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    copied.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(commands,
                         VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &copied, 0, nullptr, 0, nullptr);
    check(vkEndCommandBuffer(commands), "vkEndCommandBuffer");

    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    // The fence is still signalled from the previous run, and Vulkan requires an unsignalled one
    // at submission.
    check(vkResetFences(gpu.device, 1, &gpu.fence), "vkResetFences");
    check(vkQueueSubmit(gpu.queue, 1, &submit, gpu.fence), "vkQueueSubmit");
    // The host enforces the time limit (it ends this process); a GPU driver may report a lost
    // device first.
    check(vkWaitForFences(gpu.device, 1, &gpu.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");

    PreviewImage image{width, height, std::string(std::size_t{width} * height * 4, '\0')};
    // Only valid after the wait above; the next run overwrites the readback buffer, so the reply
    // takes its own copy.
    std::memcpy(image.rgba.data(), gpu.readback.mapped, image.rgba.size());
    if (loop_cap_flag) {
      image.loop_cap_reached = *static_cast<const std::uint32_t*>(gpu.loop_cap_flag.mapped) != 0;
    }
    return image;
  } catch (const VulkanError& error) {
    // Anything may be half made after a failure: start from a fresh device next time.
    drop_device();
    // The cache owned `pipeline`, so it went with the device and must not be used from here on.
    // The error holds its own text and can still be described.
    return "Preview failed: " + describe(error);
  }
}

}  // namespace volmar::preview
