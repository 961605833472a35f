// The nodes of the log writer's queue: a text, and two kinds of their own for what
// the workers hand over without a copy, the raw stream's blocks and aligned texts.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "logging/AlignedText.h"
#include "logging/BlockPool.h"
#include "logging/WriteStage.h"

struct TStrLink {
  TStrLink* Next = nullptr;
  std::string Text;

  explicit TStrLink(std::string Text = {}) : Text(std::move(Text)) {}
  virtual ~TStrLink() = default;
  TStrLink(const TStrLink&) = delete;
  TStrLink& operator=(const TStrLink&) = delete;

  virtual std::size_t Bytes() const { return Text.size(); }
  virtual void AppendTo(TWriteStage& Stage) const { Stage.Append(Text.data(), Text.size()); }
};

struct TBlockLink final : TStrLink {
  TBlock Block;

  explicit TBlockLink(TBlock Block) : Block(std::move(Block)) {}
  std::size_t Bytes() const override { return Block.Bytes; }
  void AppendTo(TWriteStage& Stage) const override { Stage.Append(Block.Data.get(), Block.Bytes); }
};

struct TAlignedLink final : TStrLink {
  TAlignedText Aligned;

  explicit TAlignedLink(TAlignedText Aligned) : Aligned(std::move(Aligned)) {}
  std::size_t Bytes() const override { return Aligned.size(); }
  void AppendTo(TWriteStage& Stage) const override { Stage.Append(Aligned); }
};
