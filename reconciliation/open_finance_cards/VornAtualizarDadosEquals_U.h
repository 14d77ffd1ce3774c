#pragma once
// The card platform's brands, acquirers and payment forms brought in from the partner API: the codes not
// yet stored are added, a name cut to 20 characters. Each list is read whole and checked before its rows
// are written in one transaction; a refused list stops the update (lists before it stay written), an
// empty one is told and the next is read.

#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"

#include <optional>
#include <string>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

enum class TnTipoAtualizacao { Bandeira, Operadora, FormaPagamento };

class TVornAtualizarDadosEquals {
public:
    TVornAtualizarDadosEquals(fw::Sessao& sessao, fw::TnControleMensagem& mensagens);

    // Raises ENError when a list is refused or malformed, naming it.
    void Executar();
    void BuscarBandeiras();
    void BuscarOperadoras();
    void BuscarFormasPagamento();

private:
    // The CNPJ of the selected establishment, sent as the partner API's client.
    void CarregarCNPJ();
    void BuscarLista(const char* caminho);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    std::optional<RespostaEquals> responseGet_;
    TnTipoAtualizacao origem_ = TnTipoAtualizacao::Bandeira;
    std::string cnpj_;
};

} // namespace vorn
