#pragma once
// The rows of a query held in memory: typed columns and rows of values with a simple cursor.
// The dataset layer builds on it.

#include "framework/db/Comando.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

class RowSet {
public:
    RowSet() = default;
    explicit RowSet(std::vector<ColunaInfo> colunas) : colunas_(std::move(colunas)) {}

    // Reads every remaining row of an open query.
    static std::unique_ptr<RowSet> Carregar(Comando& cmd);

    const std::vector<ColunaInfo>& Colunas() const { return colunas_; }
    std::size_t QtdColunas() const { return colunas_.size(); }
    // Column index by name without regard to case; raises when missing.
    std::size_t IndiceColuna(std::string_view nome) const;
    std::optional<std::size_t> AcharColuna(std::string_view nome) const;

    std::size_t RecordCount() const { return linhas_.size(); }
    bool IsEmpty() const { return linhas_.empty(); }
    const Variant& Valor(std::size_t linha, std::size_t coluna) const { return linhas_.at(linha).at(coluna); }
    void AdicionarLinha(std::vector<Variant> linha);
    std::vector<std::vector<Variant>>& Linhas() { return linhas_; }
    const std::vector<std::vector<Variant>>& Linhas() const { return linhas_; }

    // Cursor.
    void First() { pos_ = 0; }
    void Next() {
        if (pos_ < linhas_.size()) ++pos_;
    }
    bool Eof() const { return pos_ >= linhas_.size(); }
    std::size_t RecNo() const { return pos_; }
    const Variant& FieldByName(std::string_view nome) const {
        return linhas_.at(pos_).at(IndiceColuna(nome));
    }
    const Variant& Field(std::size_t coluna) const { return linhas_.at(pos_).at(coluna); }

private:
    std::vector<ColunaInfo> colunas_;
    std::vector<std::vector<Variant>> linhas_;
    std::size_t pos_ = 0;
};

} // namespace fw
