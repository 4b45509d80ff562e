/*
 * Decodes the video stream of a source into RGBA frames with FFmpeg. After a successful open(),
 * each next() asks the codec for a picture, has feed() send it packets while it has none ready,
 * and lets convert() scale, colour-convert and time the result. next() returns false both at the
 * end and on failure; only a failure sets the error text. One frame, one packet and one scaler are
 * reused for the whole video.
 */
#include "platform/ffmpeg/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace engine::video {
namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

class FfmpegDecoder : public VideoDecoder {
  public:
    // Also runs after an open() that failed halfway: each of these calls accepts a pointer that is
    // still null.
    ~FfmpegDecoder() override {
        sws_freeContext(scaler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    bool open(const std::string& source, std::string& error) override {
        int rc = avformat_open_input(&format_, source.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = avError(rc);
            return false;
        }
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
            error = avError(rc);
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || decoder == nullptr) {
            error = "no video stream";
            return false;
        }
        AVStream* st = format_->streams[stream_];
        codec_ = avcodec_alloc_context3(decoder);
        if (codec_ == nullptr || avcodec_parameters_to_context(codec_, st->codecpar) < 0) {
            error = "cannot set up the decoder";
            return false;
        }
        codec_->thread_count = 1;  // frames come out in the same order and form every run
        if ((rc = avcodec_open2(codec_, decoder, nullptr)) < 0) {
            error = avError(rc);
            return false;
        }
        timeBase_ = av_q2d(st->time_base);
        // Some streams do not start at timestamp zero; convert() subtracts this so that playback
        // times do.
        startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const AVRational rate = av_guess_frame_rate(format_, st, nullptr);
        // The duration is the inverse of the rate: 30000/1001 frames a second gives 1001/30000,
        // about 0.0334 s. An unknown rate comes back with a zero numerator and falls back to 1/30
        // s.
        frameDuration_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
        // The stream's duration counts in its own time base, the container's in AV_TIME_BASE units
        // (microseconds). With neither known, duration() stays 0.
        if (st->duration != AV_NOPTS_VALUE) {
            duration_ = static_cast<double>(st->duration) * timeBase_;
        } else if (format_->duration != AV_NOPTS_VALUE) {
            duration_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
        }
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (frame_ == nullptr || packet_ == nullptr) {
            error = "out of memory";
            return false;
        }
        return true;
    }

    bool next(VideoFrame& out, std::string& error) override {
        for (;;) {
            // The codec is asked before it is fed, since one packet may give no frame yet or
            // several. EAGAIN means it needs more input, EOF that it has been drained.
            const int rc = avcodec_receive_frame(codec_, frame_);
            if (rc == 0) return convert(out, error);
            if (rc == AVERROR_EOF) return false;
            if (rc != AVERROR(EAGAIN)) {
                error = avError(rc);
                return false;
            }
            if (!feed(error)) return false;
        }
    }

    double duration() const override { return duration_; }
    double frameDuration() const override { return frameDuration_; }
    void setOutputSize(int width, int height) override {
        outWidth_ = width;
        outHeight_ = height;
    }

  private:
    // Sends the next packet of the video stream, or the end-of-stream signal.
    bool feed(std::string& error) {
        // The end-of-stream signal is sent once; after it the codec only hands out the frames it
        // still holds.
        if (draining_) return false;
        for (;;) {
            const int rc = av_read_frame(format_, packet_);
            // A read error is handled like the end of the file, so frames already inside the codec
            // still come out before next() reports the end.
            if (rc < 0) {
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                return true;
            }
            // Audio and other streams' packets are dropped, each released before the packet is
            // filled again.
            if (packet_->stream_index != stream_) {
                av_packet_unref(packet_);
                continue;
            }
            const int sent = avcodec_send_packet(codec_, packet_);
            // The codec holds its own reference to the data it took, so ours can go whatever the
            // result was.
            av_packet_unref(packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                error = avError(sent);
                return false;
            }
            return true;
        }
    }

    bool convert(VideoFrame& out, std::string& error) {
        const int w = frame_->width, h = frame_->height;
        const auto format = static_cast<AVPixelFormat>(frame_->format);
        // Scaled here, in the colour conversion it needs anyway, to the size it is drawn at.
        const bool scaled = outWidth_ > 0 && outHeight_ > 0;
        // Both sides must be set for scaling: 640x0 leaves a 1920x1080 video at 1920x1080.
        const int ow = scaled ? outWidth_ : w, oh = scaled ? outHeight_ : h;
        // Returns the same scaler while sizes and format match and replaces it otherwise, so a new
        // output size or a change within the stream takes effect with the next frame.
        scaler_ = sws_getCachedContext(scaler_, w, h, format, ow, oh, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                       nullptr, nullptr, nullptr);
        if (scaler_ == nullptr) {
            error = "unsupported pixel format";
            av_frame_unref(frame_);
            return false;
        }
        out.width = ow;
        out.height = oh;
        out.sourceWidth = w;
        out.sourceHeight = h;
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
        // A format without a descriptor counts as not opaque.
        out.opaque = desc != nullptr && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) == 0;
        // Reuses the buffer of a frame handed back at the same size.
        out.rgba.resize(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4);
        std::uint8_t* dst[1] = {out.rgba.data()};
        // RGBA is one packed plane with no padding between rows: a width of 640 gives 2560 bytes a
        // row.
        const int dstStride[1] = {ow * 4};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, dst, dstStride);
        std::int64_t pts = frame_->best_effort_timestamp;
        // A frame without a timestamp is placed one frame after the previous one: 1.00 s becomes
        // 1.04 s at 25 frames a second.
        if (pts == AV_NOPTS_VALUE) {
            out.time = lastTime_ + frameDuration_;
        } else {
            // With a time base of 1/90000 and a start of 1800, timestamp 4800 gives 3000/90000,
            // about 0.033 s.
            out.time = static_cast<double>(pts - startPts_) * timeBase_;
        }
        lastTime_ = out.time;
        av_frame_unref(frame_);
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0.0;
    std::int64_t startPts_ = 0;
    double frameDuration_ = 1.0 / 30.0;
    double duration_ = 0.0;
    double lastTime_ = 0.0;
    int outWidth_ = 0;  // 0: the video's own size
    int outHeight_ = 0;
    bool draining_ = false;
};

}  // namespace

std::unique_ptr<VideoDecoder> makeFfmpegDecoder() {
    return std::make_unique<FfmpegDecoder>();
}

// The log level is global to FFmpeg in this process, not kept per decoder.
FfmpegVideoBackend::FfmpegVideoBackend() {
    // The engine log reports what matters; FFmpeg's own chatter would only repeat it.
    av_log_set_level(AV_LOG_FATAL);
}

std::unique_ptr<VideoDecoder> FfmpegVideoBackend::makeDecoder() {
    return makeFfmpegDecoder();
}

}  // namespace engine::video
