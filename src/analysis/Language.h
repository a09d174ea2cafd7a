#pragma once
// The two interface languages. Every layer that words something for the learner takes one.
namespace language {
enum Language { Russian, English };
}  // namespace language
