#pragma once
// One installment a user selected in the payment list: its key and the short-term provision date typed
// beside it, and the bound condition that names it in the loan tables.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/messages/Excecoes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct ParcelaSelecionada {
    std::int64_t empresa = 0;
    std::int64_t estab = 0;
    std::int64_t acordo = 0;
    std::int64_t renegociacao = 0;
    int tipoParcela = 0;
    int numeroParcela = 0;
    fw::Data dataProvisao;

    // The installment's columns with ":p" parameters, for any of the tables keyed by it; ValoresChave binds
    // them in the same order.
    static std::string CondicaoChave(const std::string& alias = {}) {
        const auto c = [&](const char* coluna) {
            return alias.empty() ? std::string(coluna) : alias + "." + coluna;
        };
        return c("CODIGOEMPRESA") + " = :pEmpresa and " + c("CODIGOESTAB") + " = :pEstab and " +
               c("CODIGOACORDO") + " = :pAcordo and " + c("CODIGORENEGOCIACAO") + " = :pRenegociacao and " +
               c("TIPOPARCELA") + " = :pTipo and " + c("NUMEROPARCELA") + " = :pNumero";
    }
    std::vector<fw::Variant> ValoresChave() const {
        return {fw::Variant(empresa),      fw::Variant(estab),       fw::Variant(acordo),
                fw::Variant(renegociacao), fw::Variant(tipoParcela), fw::Variant(numeroParcela)};
    }
};

// A refusal of one installment of a selection, on the field the user must change: `indice` is its place in
// the selection, so that the list shows the row it speaks of.
class EnParcelaRecusada : public fw::EnField {
public:
    EnParcelaRecusada(std::size_t indice, std::string campo, std::string mensagem)
        : EnField(std::move(campo), std::move(mensagem)), indice_(indice) {}
    std::size_t Indice() const { return indice_; }

private:
    std::size_t indice_;
};

} // namespace vorn
