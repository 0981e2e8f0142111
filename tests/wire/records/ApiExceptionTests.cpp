/*
 * Checks the status codes, names and text forms of ApiException and ApiError, and the conversion
 * between the two.
 */
#include <gtest/gtest.h>

#include "wire/records/ApiException.hpp"

using namespace NetworkAdapter::Entities;

TEST(ApiError, TextualForms) {
    const ApiException plain("name", "message");
    // Without an explicit status the exception takes 400, and its text is the message alone,
    // without code or name.
    EXPECT_EQ(plain.StatusCode, 400);
    EXPECT_EQ(plain.ToString(), "message");
    EXPECT_EQ((ApiError{401, "unauthorized", "Unauthorized"}).ToDetailedString(),
              "401 - unauthorized - Unauthorized");
    EXPECT_EQ(ApiException::Unauthorized().GetApiError(),
              (ApiError{401, "unauthorized", "Unauthorized"}));
    EXPECT_EQ(ApiException::UnknownError().StatusCode, -1);
    EXPECT_EQ(ApiException::NoResponse().Name, "no-response");
    EXPECT_EQ(ApiException::CreateLocalError("x").StatusCode, 100);
    EXPECT_EQ(ApiError({7, "n", "m"}).GetException().Name, "n");
}
