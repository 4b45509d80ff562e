/*
 * Turns RGBA frames into an MPEG-4 video through FFmpeg. open() builds the whole pipeline and
 * writes the container header; each writeFrame() converts the pixels to YUV, hands them to the
 * encoder and lets drain() move finished packets into the file. finish() flushes what the encoder
 * still holds, writes the trailer and closes the file. The stages share one reused frame, one
 * packet and a running frame number, so frames must arrive in display order.
 */
#include "tools/video_writer/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace videowriter {
namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Holds the FFmpeg objects, so that the header needs none of their types. The pointers start out
// null because open() can return after creating only some of them.
struct VideoWriter::Impl {
    VideoWriterOptions options;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    // Owned by format and freed with it, which is why the destructor leaves it alone.
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Number of the next frame, counted in codec time base units.
    std::int64_t nextPts = 0;
    bool headerWritten = false;
    bool finished = false;

    // Also cleans up after an open() that fails halfway. It writes no trailer, so finish() has to
    // run first for a complete file.
    ~Impl() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

VideoWriter::VideoWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr can only delete Impl where the type is complete.
VideoWriter::~VideoWriter() = default;

std::unique_ptr<VideoWriter> VideoWriter::open(const std::filesystem::path& file,
                                               const VideoWriterOptions& options,
                                               std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    const std::string path = file.string();
    int rc = avformat_alloc_output_context2(&impl->format, nullptr, nullptr, path.c_str());
    if (rc < 0 || impl->format == nullptr) {
        error = "no container for " + path + ": " + avError(rc);
        return nullptr;
    }
    impl->format->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) {
        error = "no MPEG-4 encoder";
        return nullptr;
    }
    impl->stream = avformat_new_stream(impl->format, nullptr);
    impl->codec = avcodec_alloc_context3(encoder);
    if (impl->stream == nullptr || impl->codec == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    AVCodecContext* c = impl->codec;
    c->width = options.width;
    c->height = options.height;
    // One tick is one frame, so at 30 frames per second pts 45 is shown at 1.5 seconds.
    c->time_base = AVRational{1, options.framesPerSecond};
    c->framerate = AVRational{options.framesPerSecond, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most one second of frames between key frames, which bounds how far a seek has to decode.
    c->gop_size = options.framesPerSecond;
    // Without B-frames the packets leave the encoder in display order.
    c->max_b_frames = 0;
    c->thread_count = 1;  // one thread keeps the output identical run to run
    c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag this asks for a constant quantiser instead of a bit rate; FFmpeg
    // expects it in lambda units, hence the factor.
    c->global_quality = FF_QP2LAMBDA * options.quality;
    // Some containers keep the codec headers once at the front instead of in the key frames. The
    // flag must be set before avcodec_open2, which produces those headers.
    if ((impl->format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((rc = avcodec_open2(c, encoder, nullptr)) < 0) {
        error = "cannot open the encoder: " + avError(rc);
        return nullptr;
    }
    // Has to follow avcodec_open2 so that the headers it generated are copied to the stream, and
    // precede avformat_write_header, which reads them.
    avcodec_parameters_from_context(impl->stream->codecpar, c);
    impl->stream->time_base = c->time_base;
    if ((rc = avio_open(&impl->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + path + ": " + avError(rc);
        return nullptr;
    }
    if ((rc = avformat_write_header(impl->format, nullptr)) < 0) {
        error = "cannot write the header of " + path + ": " + avError(rc);
        return nullptr;
    }
    impl->headerWritten = true;
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    impl->scaler = sws_getContext(options.width, options.height, AV_PIX_FMT_RGBA, options.width,
                                  options.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_BITEXACT,
                                  nullptr, nullptr, nullptr);
    if (impl->frame == nullptr || impl->packet == nullptr || impl->scaler == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    // av_frame_get_buffer sizes the planes from these three fields, so they come first.
    impl->frame->format = c->pix_fmt;
    impl->frame->width = c->width;
    impl->frame->height = c->height;
    if ((rc = av_frame_get_buffer(impl->frame, 0)) < 0) {
        error = "cannot allocate a frame: " + avError(rc);
        return nullptr;
    }
    return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(impl)));
}

// Converts the caller's pixels into the shared frame and encodes it. The rows are read during this
// call, with `stride` free to exceed width * 4 when they are padded.
bool VideoWriter::writeFrame(const std::uint8_t* rgba, int stride) {
    if (impl_->finished) return false;
    AVFrame* f = impl_->frame;
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a fresh one in that case, so the conversion does not overwrite it.
    if (av_frame_make_writable(f) < 0) {
        error_ = "frame not writable";
        return false;
    }
    const std::uint8_t* src[1] = {rgba};
    const int srcStride[1] = {stride};
    sws_scale(impl_->scaler, src, srcStride, 0, impl_->options.height, f->data, f->linesize);
    f->pts = impl_->nextPts++;
    const int rc = avcodec_send_frame(impl_->codec, f);
    if (rc < 0) {
        error_ = "encoder refused a frame: " + avError(rc);
        return false;
    }
    return drain(false);
}

// Writes out packets until the encoder has none ready. One frame in need not mean one packet out,
// so having nothing to write is a success.
bool VideoWriter::drain(bool flushing) {
    for (;;) {
        const int rc = avcodec_receive_packet(impl_->codec, impl_->packet);
        // EAGAIN means the encoder wants more input. End of stream is expected only after the null
        // frame from finish(); at other times it falls through as an error.
        if (rc == AVERROR(EAGAIN) || (flushing && rc == AVERROR_EOF)) return true;
        if (rc < 0) {
            error_ = "encoder failed: " + avError(rc);
            return false;
        }
        impl_->packet->duration = 1;  // one frame, so the file states its full length
        // The muxer may replace the stream's time base when the header is written. If it chose
        // 1/15360 for a 30 fps video, one frame would become 512 ticks.
        av_packet_rescale_ts(impl_->packet, impl_->codec->time_base, impl_->stream->time_base);
        impl_->packet->stream_index = impl_->stream->index;
        // Takes over the packet's data and leaves the packet blank, so the loop can reuse it
        // without an unref.
        const int wrc = av_interleaved_write_frame(impl_->format, impl_->packet);
        if (wrc < 0) {
            error_ = "cannot write a packet: " + avError(wrc);
            return false;
        }
    }
}

// The order matters: flush the encoder, write the trailer, then close the file. Errors are not
// cleared, so a writeFrame() that failed with a message earlier makes this return false too.
bool VideoWriter::finish() {
    if (impl_->finished) return error_.empty();
    impl_->finished = true;
    // A null frame tells the encoder that no more input follows, so it releases what it has
    // buffered.
    bool ok = avcodec_send_frame(impl_->codec, nullptr) >= 0 && drain(true);
    if (impl_->headerWritten && av_write_trailer(impl_->format) < 0) {
        error_ = "cannot finish the file";
        ok = false;
    }
    if (impl_->format->pb != nullptr) avio_closep(&impl_->format->pb);
    return ok && error_.empty();
}

}  // namespace videowriter
