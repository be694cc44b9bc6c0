/*
 * Tests how client records are read from call arguments. read_new_client and read_update_client
 * accept an object keyed by field name or an array in field order, and refuse anything else with
 * the message for the first fault found. Both readers check the shared fields alike. They differ
 * in the array length they require, five for a new client and four for an update, and in the keys
 * they know. args::record prefixes a reader's refusal with the key and the command, as for plain
 * arguments.
 */
#include <gtest/gtest.h>

#include "lib/clients.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

using clients::NewClient;
using clients::UpdateClient;
using nlohmann::json;
using testing::make_call;

// An input together with the exact refusal text it must produce.
struct Refusal {
  json value;
  std::string text;
};

TEST(ClientArguments, RefusesMalformedValuesWithTheReadersTexts) {
  // Inputs that both readers refuse with the same text. In the last case fax, email and
  // mailing_city are all present, and fax, which sorts first, is the fault reported.
  const std::vector<Refusal> both = {
      {json::object(), "missing field `full_name`"},
      {{{"full_name", nullptr}}, "invalid type: null, expected a string"},
      {{{"full_name", 5}}, "invalid type: integer `5`, expected a string"},
      {{{"full_name", json::array()}}, "invalid type: sequence, expected a string"},
      // Present keys are examined before the missing name is noticed.
      {{{"phone", 5}}, "invalid type: integer `5`, expected a string"},
      // Keys are examined in byte order: description < email < phone.
      {{{"full_name", "A"}, {"phone", 1}, {"email", 2}},
       "invalid type: integer `2`, expected a string"},
      {{{"full_name", "A"}, {"phone", 1}, {"email", 2}, {"description", 2.5}},
       "invalid type: floating point `2.5`, expected a string"},
      // The contact keys follow the same rules and the same order.
      {{{"full_name", "A"}, {"mobile", true}}, "invalid type: boolean `true`, expected a string"},
      {{{"full_name", "A"}, {"mailing_zip", {{"a", 1}}}, {"email", false}},
       "invalid type: boolean `false`, expected a string"},
      {{{"full_name", "A"}, {"fax", 1}, {"email", "e"}, {"mailing_city", 2}},
       "invalid type: integer `1`, expected a string"},
  };
  // Each shared case is run through both readers, so the two cannot drift apart on these rules.
  for (const auto& [value, text] : both) {
    EXPECT_EQ(testing::refusal(clients::read_new_client(value)), text) << value.dump();
    EXPECT_EQ(testing::refusal(clients::read_update_client(value)), text) << value.dump();
  }

  // Array inputs are checked element by element before their length. {"A",5} reports the integer,
  // not the short length. A bad fifth element outranks the surplus sixth, while a bad sixth
  // element is never seen.
  const std::vector<Refusal> new_client = {
      {5, "invalid type: integer `5`, expected struct NewClient"},
      {"Acme", "invalid type: string \"Acme\", expected struct NewClient"},
      {nullptr, "invalid type: null, expected struct NewClient"},
      {{{"full_name", "A"}, {"contact_person", json::object()}},
       "invalid type: map, expected a string"},
      {json::array(), "invalid length 0, expected struct NewClient with 5 elements"},
      {{"A", nullptr, "p"}, "invalid length 3, expected struct NewClient with 5 elements"},
      // Elements before the missing position are checked first.
      {{"A", 5}, "invalid type: integer `5`, expected a string"},
      {{nullptr}, "invalid type: null, expected a string"},
      {{"A", "b", "c", "d", "e", "f"}, "invalid length 6, expected fewer elements in array"},
      // Surplus elements are not examined; the first five are.
      {{"A", nullptr, nullptr, nullptr, nullptr, 5},
       "invalid length 6, expected fewer elements in array"},
      {{"A", nullptr, nullptr, nullptr, 7, "x"}, "invalid type: integer `7`, expected a string"},
  };
  for (const auto& [value, text] : new_client) {
    EXPECT_EQ(testing::refusal(clients::read_new_client(value)), text) << value.dump();
  }

  // An update in array form has four elements, so five is already too many.
  const std::vector<Refusal> update_client = {
      {true, "invalid type: boolean `true`, expected struct UpdateClient"},
      {2.5, "invalid type: floating point `2.5`, expected struct UpdateClient"},
      {{"A"}, "invalid length 1, expected struct UpdateClient with 4 elements"},
      {{"A", "b", "c", "d", "e"}, "invalid length 5, expected fewer elements in array"},
  };
  for (const auto& [value, text] : update_client) {
    EXPECT_EQ(testing::refusal(clients::read_update_client(value)), text) << value.dump();
  }
}

TEST(ClientArguments, ReadsEveryFieldIntoItsPlace) {
  // website is not one of the checked keys, so its array value passes without being looked at.
  auto object = clients::read_new_client({{"full_name", " Acme "},
                                          {"contact_person", "Ann"},
                                          {"phone", "1"},
                                          {"email", ""},
                                          {"description", nullptr},
                                          {"mobile", "m"},
                                          {"fax", nullptr},
                                          {"mailing_zip", "z"},
                                          {"website", json::array({1, 2})}});
  ASSERT_TRUE(object) << object.error();
  EXPECT_EQ(object->full_name, " Acme ");  // kept exactly as sent
  EXPECT_EQ(object->contact_person, "Ann");
  EXPECT_EQ(object->phone, "1");
  EXPECT_EQ(object->email, "");
  EXPECT_EQ(object->description, std::nullopt);
  // Sent with a text, sent as null, not sent.
  const clients::ContactFields contact = {sql::Param("m"), sql::Param(), std::nullopt,
                                          std::nullopt,    std::nullopt, sql::Param("z")};
  EXPECT_EQ(object->contact, contact);

  // The array form is read in the order name, contact person, phone, email, description. null
  // reads as no value.
  auto array = clients::read_new_client({"Acme", nullptr, "p", "e", "d"});
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(array->contact_person, std::nullopt);
  EXPECT_EQ(array->phone, "p");
  EXPECT_EQ(array->email, "e");
  EXPECT_EQ(array->description, "d");

  // An update array holds name, phone, email and description, without the contact person.
  auto update = clients::read_update_client({"Acme", "p", "e", nullptr});
  ASSERT_TRUE(update) << update.error();
  EXPECT_EQ(update->phone, "p");
  EXPECT_EQ(update->email, "e");
  EXPECT_EQ(update->description, std::nullopt);
  // The array form has no slots for the contact fields, so they all stay unset.
  EXPECT_EQ(update->contact, clients::ContactFields{});

  // A key that only the new-client record has is skipped without looking at its value.
  auto skipped = clients::read_update_client({{"full_name", "A"}, {"contact_person", 5}});
  ASSERT_TRUE(skipped) << skipped.error();
}

TEST(ClientArguments, AreWrappedAsTheCallsArgumentError) {
  // A refusal from inside the record is prefixed like any other argument error.
  auto call = make_call("create_client", {{"client", json::object()}});
  EXPECT_EQ(
      testing::refusal(args::record<NewClient>(call.invoke, "client", clients::read_new_client)),
      "invalid args `client` for command `create_client`: missing field `full_name`");
  // A missing record key gets the missing-key text without the reader ever running.
  auto missing = make_call("update_client", {{"clientId", "x"}});
  EXPECT_EQ(testing::refusal(
                args::record<UpdateClient>(missing.invoke, "client", clients::read_update_client)),
            "invalid args `client` for command `update_client`: command update_client missing "
            "required key client");
}

}  // namespace
}  // namespace vellora
