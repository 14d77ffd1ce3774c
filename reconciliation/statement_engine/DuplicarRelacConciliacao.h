#pragma once
// Duplication of reconciliation relations to other companies: the statement/entry relations
// (RELACAOEXTRATOLCTO) or the investment relations (CONTACTBINVESTIMENTO) of the origin company are added
// to each destination company whose chart has their accounts, matched on the table's own key. With
// "alterar" a destination row that differs is replaced, and only that row. Set-based: per kind and
// destination one bound delete (when replacing) and one bound INSERT ... SELECT, all in the caller's
// transaction.

#include "framework/messages/ControleMensagem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

enum class TipoExtratoDuplicar { Ambos = 0, BancarioCartao = 1, Investimento = 2 };

struct DestinoDuplicacao {
    int empresa = 0;
    std::string nome;
};

struct ParametrosDuplicacao {
    int empresaOrigem = 0;
    std::vector<DestinoDuplicacao> destinos;
    bool alterarExistentes = false;
};

struct ContagemDuplicacao {
    std::int64_t inseridos = 0;
    std::int64_t alterados = 0;
};

class DuplicarRelacConciliacao {
public:
    DuplicarRelacConciliacao(fw::Conexao& con, TipoExtratoDuplicar tipo);

    // "Relacionamento Extrato/Lançamentos Bancário e Cartão" or "... de Investimentos".
    std::string Rotina() const;
    // Writes the report under `pai` (one node per destination) and answers the counts of each destination.
    std::vector<ContagemDuplicacao> Executar(const ParametrosDuplicacao& parametros,
                                             fw::TnControleMensagem& msgs, int pai);

private:
    // Whether some account of the origin is missing from the destination's chart (each one reported).
    bool AvisarContasFaltando(const ParametrosDuplicacao& p, int destino, fw::TnControleMensagem& msgs,
                              int no);
    ContagemDuplicacao DuplicarPara(const ParametrosDuplicacao& p, int destino, bool faltouConta);

    fw::Conexao& con_;
    TipoExtratoDuplicar tipo_;
};

} // namespace vorn
