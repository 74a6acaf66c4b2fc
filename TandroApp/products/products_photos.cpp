/*
 * Adds, removes and reorders the open product's photos and draws their tile pictures. An add
 * prepares the picture on `photoQueue`, uploads it to the website's media, keeps the bytes in
 * `localPhotos` under the name answered, then attaches that name to the product. The attach's
 * answer, like a removal's outside demo, goes through `photosChanged`, which brings the product
 * and both drafts up to date. Tiles are drawn from `localPhotos` first and from the website
 * otherwise, so until `mediaBase` is known only held photos get one.
 */
#include "TandroApp/products/prepared_photo.hpp"
#include "TandroApp/products/products_model.hpp"

#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "api/client/url_encoding.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/contract/endpoints/studio_endpoints.hpp"
#include "base/json/json.hpp"
#include "base/random/uuid.hpp"

#include <algorithm>
#include <set>

namespace tandro {

namespace {

// A view that owns nothing: the caller keeps the shared bytes alive while the span is in use. Null
// bytes give an empty span.
std::span<const std::uint8_t> spanOf(const ProductsModel::Bytes& bytes) {
    return bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>();
}

/// A photo the website serves, read as it arrives and dropped once it passes `most` bytes.
rt::Task<std::optional<std::string>> fetchPhoto(std::shared_ptr<HttpTransport> transport, std::string url,
                                                std::size_t most) {
    HttpRequest request;
    request.url = std::move(url);
    auto loading = loadAtMost(std::move(transport), std::move(request), most);
    auto answer = co_await std::move(loading);
    // No answer and any status but 200 end alike, so the caller learns only that there is no
    // picture.
    if (!answer || answer->status != 200)
        co_return std::nullopt;
    co_return std::move(answer->body);
}

Problem photosNeedASite() {
    return Problem{"Photos live on your website.", "Make your website first, then add photos here.",
                   Problem::Tone::attention};
}

} // namespace

rt::Task<void> ProductsModel::loadMediaBase(std::optional<std::string> siteId) {
    if (!siteId || !org_ || mediaBase.peek() || demo.peek())
        co_return;
    // Quiet: a failure shows nothing, and the next product read tries again.
    auto reading =
        read(client_->send<API::StudioSite>({.path = {{"siteId", *siteId}}, .org = org_}),
             {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }});
    // Another load may have set the address during this wait, hence the second look at `mediaBase`
    // before writing.
    auto site = co_await std::move(reading);
    if (site && !mediaBase.peek())
        mediaBase = "https://" + site->freeHost;
}

std::optional<std::string> ProductsModel::photoURL(const std::string& mediaKey) const {
    const auto& base = mediaBase.get();
    if (!base)
        return std::nullopt;
    // The key is one path segment: a "/" or "?" in it must not reach another address.
    return *base + "/_assets/" + encodePathSegmentValue(mediaKey);
}

rt::Task<std::optional<Problem>> ProductsModel::addPhoto(PhotoSource data,
                                                         std::optional<std::string> filename) {
    // Without a business or an open product this ends like a success: no problem to show and
    // nothing sent.
    if (!org_ || !product.peek())
        co_return std::nullopt;
    // Taken before the first wait, because another product may be opened while the picture is
    // prepared. The photo still goes to the product it was picked for.
    const std::string productId = product.peek()->id;
    const std::optional<std::string> siteId = product.peek()->photoSiteId;
    const std::size_t photoCount = product.peek()->images.size();
    if (!siteId)
        co_return photosNeedASite();
    // Counts the photos the service last answered, not the draft's, and before any work is spent
    // on the picture: 19 may take one more, 20 may not.
    if (photoCount >= mostPhotos)
        co_return Problem{"A product can have 20 photos.", "", Problem::Tone::attention};
    std::optional<PreparedPhoto> prepared;
    if (images && photoQueue) {
        // The job holds its own copies of the codec and the source, so the shared bytes or opened
        // file live as long as the work on the other thread needs them.
        auto preparing =
            photoQueue->run(prepareLimit, [codec = images, data]() -> std::optional<PreparedPhoto> {
                if (const auto* file = std::get_if<std::shared_ptr<const platform::OpenedFile>>(&data))
                    return *file ? PreparedPhoto::prepare(*codec, (*file)->descriptor()) : std::nullopt;
                const auto& bytes = std::get<Bytes>(data);
                return bytes ? PreparedPhoto::prepare(*codec, spanOf(bytes)) : std::nullopt;
            });
        // Two layers of optional: the outer is empty when the run gave no result, the inner when
        // the picture could not be prepared. Both leave `prepared` empty, as a missing codec or
        // queue does, and lead to the same message.
        if (auto done = co_await std::move(preparing))
            prepared = std::move(*done);
    }
    if (!prepared)
        co_return Problem{"That picture couldn\u2019t be read.", "Try a JPEG, PNG or HEIC photo.",
                          Problem::Tone::bad};
    // A static function with parameters by value, so the coroutine owns them across its waits; the
    // captures of a coroutine lambda would die with the lambda object. `self` is a plain pointer
    // and relies on the caller keeping the model alive.
    struct Body {
        static rt::Task<void> run(ProductsModel* self, PreparedPhoto prepared, std::string siteId,
                                  std::string productId, std::optional<std::string> filename) {
            auto jpeg = std::make_shared<const std::vector<std::uint8_t>>(prepared.data);
            auto uploading = self->client_->upload<API::StudioUpload>(
                std::string(prepared.data.begin(), prepared.data.end()), "image/jpeg",
                {.query = StudioUploadQuery{std::move(filename)},
                 .path = {{"siteId", std::move(siteId)}, {"name", prepared.name}},
                 .idempotencyKey = makeUuid(),
                 .org = self->org_});
            auto uploaded = co_await std::move(uploading);
            // Filed under the name the service answered, not the one sent: the attach below uses
            // that name too. It happens before the attach, so the bytes are already here when the
            // product's answer lists the photo.
            self->localPhotos.mutate([&](auto& held) { held[uploaded.name] = jpeg; });
            ProductPhotoAddBody body{std::nullopt, uploaded.width.value_or(prepared.width),
                                     uploaded.height.value_or(prepared.height)};
            // The attach is a request of its own and needs a different idempotency key from the
            // upload's.
            auto attaching = self->client_->raw<API::ProductPhotoAdd>(
                std::move(body), {.path = {{"productId", productId}, {"name", uploaded.name}},
                                  .idempotencyKey = makeUuid(),
                                  .org = self->org_});
            auto answer = co_await std::move(attaching);
            self->photosChanged(answer, productId);
        }
    };
    auto adding =
        attempt(app::Call::write, Body::run(this, std::move(*prepared), *siteId, productId, filename),
                {.flag = &photoBusy});
    // Nothing is undone: an uploaded file stays in the website's media.
    auto outcome = co_await std::move(adding);
    if (outcome.value)
        co_return std::nullopt;
    co_return outcome.words(app::Call::write);
}

rt::Task<std::optional<Problem>> ProductsModel::removePhoto(std::string mediaKey) {
    if (!org_ || !product.peek())
        co_return std::nullopt;
    if (demo.peek()) {
        // Applied to both drafts, so that the removal itself makes no difference between them.
        auto drop = [&](std::optional<ProductDraft>& d) {
            if (d)
                std::erase_if(d->photos, [&](const auto& p) { return p.mediaKey == mediaKey; });
        };
        draft.mutate(drop);
        draftWas.mutate(drop);
        co_return std::nullopt;
    }
    const std::string productId = product.peek()->id;
    auto removing = attempt(app::Call::write,
                            client_->raw<API::ProductPhotoRemove>(
                                NoBody{}, {.path = {{"productId", productId}, {"name", mediaKey}},
                                           .idempotencyKey = makeUuid(),
                                           .org = org_}),
                            {.flag = &photoBusy});
    auto outcome = co_await std::move(removing);
    if (!outcome.value)
        co_return outcome.words(app::Call::write);
    photosChanged(*outcome.value, productId);
    co_return std::nullopt;
}

void ProductsModel::movePhoto(const std::string& mediaKey, const std::optional<std::string>& before) {
    const auto& now = draft.peek();
    if (!now || now->photos.empty())
        return;
    // The order is worked out on a copy and written to the draft once, when it is complete.
    auto photos = now->photos;
    auto moving =
        std::find_if(photos.begin(), photos.end(), [&](const auto& p) { return p.mediaKey == mediaKey; });
    if (moving == photos.end())
        return;
    // Copied out first, since erasing invalidates the iterator. The target is looked up only
    // afterwards for the same reason. With a, b, c, moving a before c gives b, a, c.
    ProductDraft::Photo taken = *moving;
    photos.erase(moving);
    auto at = photos.end();
    if (before)
        at = std::find_if(photos.begin(), photos.end(), [&](const auto& p) { return p.mediaKey == *before; });
    photos.insert(at, std::move(taken));
    draft.mutate([&](auto& d) { d->photos = std::move(photos); });
}

void ProductsModel::photosChanged(const std::string& answer, const std::string& productId) {
    if (selectedId.peek() != productId)
        return;
    ProductResponse changed;
    try {
        // Decoded into a fresh value, so an answer that can't be read leaves the product and both
        // drafts untouched.
        changed = json::decode<ProductResponse>(answer);
    } catch (const std::exception&) {
        return;
    }
    std::vector<std::string> fresh;
    for (const auto& image : changed.images)
        fresh.push_back(image.mediaKey);
    product = std::move(changed);
    const std::set<std::string> freshSet(fresh.begin(), fresh.end());
    // Keeps the draft's order, drops what the answer lacks and appends what is new to it. A draft
    // c, a, b with an answer a, b, d becomes a, b, d; with an answer a, b, c, d it becomes c, a,
    // b, d.
    if (draft.peek()) {
        std::vector<ProductDraft::Photo> merged;
        std::set<std::string> old;
        for (const auto& photo : draft.peek()->photos) {
            old.insert(photo.mediaKey);
            if (freshSet.contains(photo.mediaKey))
                merged.push_back(photo);
        }
        for (const auto& key : fresh)
            if (!old.contains(key))
                merged.push_back({key});
        draft.mutate([&](auto& d) { d->photos = std::move(merged); });
    }
    // The saved draft takes the answer's order exactly, so a reordering the person hasn't saved
    // still shows as a difference between the two drafts.
    if (draftWas.peek())
        draftWas.mutate([&](auto& d) {
            d->photos.clear();
            for (const auto& key : fresh)
                d->photos.push_back({key});
        });
}

rt::Task<void> ProductsModel::drawTile(std::string mediaKey) {
    // An entry holding no picture counts as well: a photo that failed from the website is not
    // fetched again.
    if (tiles.peek().contains(mediaKey) || !images || !photoQueue)
        co_return;
    auto codec = images;
    std::optional<Bytes> drawn;
    // A failure is kept only once the website was asked: bytes held here that are no picture give way to the
    // website's copy when its address becomes known.
    bool settled = false;
    // The job gets its own share of the bytes, and `held` is not used after the wait, when
    // `localPhotos` may have changed.
    if (auto held = localPhotos.peek().find(mediaKey); held != localPhotos.peek().end() && held->second) {
        auto drawing = photoQueue->run(prepareLimit, [codec, bytes = held->second] {
            return codec->squarePng(spanOf(bytes), tileSide);
        });
        if (auto done = co_await std::move(drawing); done && *done)
            drawn = std::make_shared<const std::vector<std::uint8_t>>(std::move((*done)->data));
    }
    // Asked after the local attempt, so an address that became known during that wait is used.
    const auto url = photoURL(mediaKey);
    if (!drawn && url && photoTransport) {
        settled = true;
        auto fetching = fetchPhoto(photoTransport, *url, mostTileBytes);
        if (auto file = co_await std::move(fetching)) {
            auto drawing = photoQueue->run(prepareLimit, [codec, bytes = std::move(*file)] {
                return codec->squarePng(
                    std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), tileSide);
            });
            if (auto done = co_await std::move(drawing); done && *done)
                drawn = std::make_shared<const std::vector<std::uint8_t>>(std::move((*done)->data));
        }
    }
    // With no drawing and no website asked, nothing is stored and a later call starts over.
    // Otherwise the entry is final, with the picture or with none.
    if (drawn || settled)
        tiles.mutate([&](auto& all) { all.insert_or_assign(mediaKey, std::move(drawn)); });
}

} // namespace tandro
