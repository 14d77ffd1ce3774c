// Stand-in register of the standard accounting histories (a new history takes the next free code). Reached by
// class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclHistoricoCtb{
    .tabela = "HISTORICOCTB",
    .chave = "CODIGOHISTCTB",
    .campos = {{.nome = "CODIGOHISTCTB",
                .definicao = TnFieldDefinicao{.caption = "Histórico",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .autoIncrementar = true}},
               irmaos::Obrigatorio(irmaos::CampoTexto("DESCRHISTCTB", "Descrição", 100)),
               // 0 is an active history.
               {.nome = "STATUS",
                .definicao =
                    TnFieldDefinicao{.caption = "Situação", .tipo = TipoCampo::Smallint, .tamanho = 1},
                .padrao = Variant(0)},
               {.nome = "CODIGOGRUPOHISTCTB"}},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Contabilidade", "Históricos Contábeis", 10)},
    .consulta = irmaos::Consulta("TVornDCHistoricoCtb",
                                 irmaos::MenuCadastro("Contabilidade", "Históricos Contábeis", 10),
                                 {"CODIGOHISTCTB", "CODIGOHISTCTBATIVO"}, "CodigoHistCtb", "DescrHistCtb"),
};

} // namespace

static const RegistrarCadastro<> regHistoricoCtb{"TVornDMHistoricoCtb", kDeclHistoricoCtb};

} // namespace fw
