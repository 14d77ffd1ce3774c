#include "core/rural_cash_book/VornDMImovelRuralEstab_U.h"

#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// One property may serve several establishments, of one company or of several.
const fw::DeclaracaoTela kDeclImovelRuralEstab{
    .tabela = "IMOVELRURALESTAB",
    .caption = "Imovel Rural do Estabelecimento",
    .chave = "CODIGOIMOVEL;CODIGOEMPRESA;CODIGOESTAB",
    .campos = {{.nome = "CODIGOEMPRESA",
                .caption = "Código da Empresa",
                .hint = "Informe o Código da empresa",
                .required = true},
               {.nome = "CODIGOESTAB",
                .caption = "Código do Estabelecimento",
                .hint = "Informe o código da matriz ou filial",
                .required = true},
               fw::CampoDefinido("CODIGOIMOVEL", {.caption = "Código do Imóvel",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 9,
                                                  .required = true,
                                                  .visible = false,
                                                  .classeConsulta = "VornDCImovelRuralPessoaFisica",
                                                  .camposChave = "CODIGOIMOVEL",
                                                  .camposLigacao = "CODIGOIMOVEL",
                                                  .campoResultado = "NOMEIMOVEL"})},
    .ordem = "CODIGOIMOVEL",
};

} // namespace

// The establishment belongs to the row's company: a code that only exists in another company is refused.
void TVornDMImovelRuralEstab::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    if (!GetSessao().SQL().PegarTemRegistro(
            "ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
            {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CODIGOESTAB").Value()}))
        throw fw::EnField("CODIGOESTAB", std::string(msg::VornSEstabNaoEncontrado));
}

static const fw::RegistrarCadastro<TVornDMImovelRuralEstab> regDMImovelRuralEstab{"TVornDMImovelRuralEstab",
                                                                                  kDeclImovelRuralEstab};

} // namespace vorn
