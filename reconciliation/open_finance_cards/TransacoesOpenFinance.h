#pragma once
// One transaction the Open Finance service reported (bank, card invoice or investment) and the set of one
// fetch: keyed by the service's identifier, in the order first seen, a later record of the same identifier
// replacing the earlier one.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TnRecordTransacoes {
    std::string CbNumero;
    std::string CbProprietario;
    std::string CbTipo;
    std::string CbNome;
    std::string TsDescricao;
    std::string TsDescricaoS;
    fw::Decimal TsValor;
    fw::Data TsData;
    fw::Data TsDataOperacao;
    int TsTipoTransacao = 0;
    std::string TsIdentificador;
    std::string TsCategoria;
    std::string InTipo;
    int InSubTipo = 0;
    std::string InTipoTransacao;
    int InMovimentoInvestimento = 0;
    std::string CcCNPJ;
    int NaturezaConta = 0;

    bool operator==(const TnRecordTransacoes&) const = default;
};

class DicTransacoesOpenFinance {
public:
    // Adds the record, or replaces the one of the same identifier where it stands.
    void AdicionarOuSubstituir(TnRecordTransacoes registro);
    std::size_t Tamanho() const { return registros_.size(); }
    bool Vazio() const { return registros_.empty(); }
    const TnRecordTransacoes* Achar(std::string_view identificador) const;
    auto begin() const { return registros_.begin(); }
    auto end() const { return registros_.end(); }

private:
    std::vector<TnRecordTransacoes> registros_;
    std::map<std::string, std::size_t, std::less<>> posicoes_;
};

} // namespace vorn
