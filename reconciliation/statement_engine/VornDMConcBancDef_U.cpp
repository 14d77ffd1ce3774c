// Reconciliation histories (CONCBANCDEF): the histories that take part in bank reconciliation, for every
// company, and the statement fields that must agree with an entry of the history; the bank descriptions of
// each history are its detail.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/Registro.h"

namespace vorn {

class TVornDMConcBancDef : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override {
        TnDMClientDataSet::DepoisConfigurar();
        // The descriptions' register lives in another library: shown when it is loaded.
        if (fw::AcharClasse("TVornDMConcBancDefCompl"))
            CriarDetalhe("TVornDMConcBancDefCompl", "CODIGOHISTCTB");
    }
};

namespace {

const fw::DeclaracaoTela kDeclDMConcBancDef{
    .tabela = "CONCBANCDEF",
    .caption = "Históricos para Conciliação Bancária",
    .chave = "CODIGOHISTCTB",
    .campos = {{.nome = "CODIGOHISTCTB", .dicionario = "CODIGOHISTCTBATIVO", .required = true},
               fw::CampoDefinido(
                   "CAMPOEXTRATO",
                   {.caption = "Considerar Campos do Extrato",
                    .hint = "Indique os campos do extrato que devem ser conciderados na procura pelo "
                            "Lançamento Contábil na conciliação",
                    .tipo = fw::TipoCampo::String,
                    .tamanho = 6,
                    .listaValores = "Data Contábil=1;Número do Documento=2;Descrição Bancária=3",
                    .checkList = true})},
    .menus = {{.categoria = "10 Cadastros\\90 Conciliação Bancária",
               .caption = "Históricos para Conciliação Bancária",
               .ordem = 10}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCConcBancDef",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\07 Conciliação Bancária\\00 Consultas",
                                      .caption = "Históricos para Conciliação Bancária"})},
                                 .indices = {{.nome = "Histórico", .campos = "CODIGOHISTCTB"}}},
};

} // namespace

static const fw::RegistrarCadastro<TVornDMConcBancDef> regDMConcBancDef{"TVornDMConcBancDef",
                                                                        kDeclDMConcBancDef};

} // namespace vorn
