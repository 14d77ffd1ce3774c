#include "framework/base/TRecord.h"

#include "framework/base/Erros.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fw {

TRecord& TRecords::CreateRecord(std::string codigo) {
    if (Find(codigo)) throw ENError(fmt::format("Registro {} declarado duas vezes no leiaute", codigo));
    registros_.push_back(std::make_unique<TRecord>(std::move(codigo)));
    return *registros_.back();
}

TRecord* TRecords::Find(std::string_view codigo) const {
    const auto it = std::find_if(registros_.begin(), registros_.end(),
                                 [&](const auto& r) { return r->Codigo() == codigo; });
    return it == registros_.end() ? nullptr : it->get();
}

TRecord::TRecord(std::string codigo) : codigo_(std::move(codigo)) {}

void TRecord::SetFieldNamesRecord(std::vector<std::string> nomes) {
    if (nomes.size() != 1)
        throw ENError(fmt::format("Registro {}: o leiaute identifica a linha por um só campo", codigo_));
    identificadores_ = std::move(nomes);
}

std::size_t TRecord::PosicaoIdentificador() const {
    if (identificadores_.empty())
        throw ENError(fmt::format("Registro {}: campo de identificação não informado", codigo_));
    const auto it = std::find_if(campos_.begin(), campos_.end(),
                                 [&](const TColuna& c) { return c.Nome() == identificadores_.front(); });
    if (it == campos_.end())
        throw ENError(fmt::format("Registro {}: campo de identificação {} não declarado", codigo_,
                                  identificadores_.front()));
    return static_cast<std::size_t>(it - campos_.begin());
}

TColuna& TRecord::CreateFieldToString(std::string nome, int largura) {
    return Adicionar(TColuna(std::move(nome), TipoCampoLeiaute::Texto, largura));
}

TColuna& TRecord::CreateFieldToDate(std::string nome, std::string_view formato, int largura) {
    if (formato != "DDMMYYYY")
        throw ENError(fmt::format("Registro {}: formato de data não suportado: {}", codigo_, formato));
    return Adicionar(TColuna(std::move(nome), TipoCampoLeiaute::Data, largura));
}

TColuna& TRecord::CreateFieldToNumeric(std::string nome, int largura, int decimais) {
    return Adicionar(TColuna(std::move(nome), TipoCampoLeiaute::Numero, largura, decimais));
}

TColuna& TRecord::Adicionar(TColuna coluna) {
    if (std::any_of(campos_.begin(), campos_.end(),
                    [&](const TColuna& c) { return c.Nome() == coluna.Nome(); }))
        throw ENError(fmt::format("Registro {}: campo {} declarado duas vezes", codigo_, coluna.Nome()));
    campos_.push_back(std::move(coluna));
    return campos_.back();
}

TColuna& TRecord::FieldByName(std::string_view nome) {
    return const_cast<TColuna&>(std::as_const(*this).FieldByName(nome));
}

const TColuna& TRecord::FieldByName(std::string_view nome) const {
    const auto it =
        std::find_if(campos_.begin(), campos_.end(), [&](const TColuna& c) { return c.Nome() == nome; });
    if (it == campos_.end()) throw ENError(fmt::format("Registro {} não tem o campo {}", codigo_, nome));
    return *it;
}

} // namespace fw
