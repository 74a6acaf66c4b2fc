#include "TandroApp/sales/sales_model.hpp"

#include "TandroApp/session/api_problem.hpp"
#include "api/client/api_error.hpp"

namespace tandro {

Problem SalesModel::problem(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError& e) {
        return problemOf(e);
    } catch (...) {
    }
    return Problem::didntGoThrough();
}

Problem SalesModel::words(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError& e) {
        if (const auto* server = std::get_if<APIError::server>(&e.value())) {
            const std::string& code = server->code.rawValue;
            if ((code == "conflict" || code == "invalid" || code == "bad_request") &&
                !server->message.empty())
                return Problem{server->message, "",
                               code == "conflict" ? Problem::Tone::attention : Problem::Tone::bad};
            if (code == "forbidden")
                return Problem{"Your role can\u2019t do that here.", "Ask the owner.",
                               Problem::Tone::attention};
        }
    } catch (...) {
    }
    return problem(error);
}

} // namespace tandro
