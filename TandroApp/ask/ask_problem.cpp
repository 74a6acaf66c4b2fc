/*
 * Both overloads end in problemOf; the exception_ptr one rethrows its failure, which must not be
 * null, to recover the type, and wraps what is not an APIError in one.
 */
#include "TandroApp/ask/ask_problem.hpp"

#include "TandroApp/session/api_problem.hpp"
#include "api/client/api_error.hpp"

namespace tandro {

Problem problemFor(const APIError& error) {
    return problemOf(error);
}

Problem problemFor(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& e) {
        return problemFor(e);
    } catch (const std::exception& e) {
        return problemFor(APIError(APIError::transport{e.what()}));
    } catch (...) {
        return problemFor(APIError(APIError::transport{"unknown error"}));
    }
}

} // namespace tandro
