#include "entries/journal/VornDMLctoCtbParticipante_U.h"

#include "entries/journal/CampoChaveLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMLctoCtbParticipante = "TVornDMLctoCtbParticipante";

fw::TnFieldDefinicao ParticipanteLctoCtb(const char* campo, const char* caption) {
    return fw::TnFieldDefinicao{.caption = caption,
                                .hint = "Informe o código do participante",
                                .tipo = fw::TipoCampo::Smallint,
                                .tamanho = 4,
                                .mensagemErro = "Código do  Participante inválido!",
                                .classeConsulta = "NurexDCParticipante",
                                .classeCadastro = "NurexDMParticipante",
                                .camposChave = "CodigoEmpresa;CodigoPart",
                                .camposLigacao = std::string("CODIGOEMPRESA;") + campo};
}

const fw::DeclaracaoTela kDeclDMLctoCtbParticipante{
    .tabela = "LCTOCTBPARTICIPANTE",
    .caption = "Lançamentos Contábeis - Participantes",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CHAVELCTOCTB",
                .definicao = DefinicaoChaveLctoCtbSatelite(),
                .caption = "Lançamento",
                .required = true,
                .readOnly = true},
               {.nome = "CODIGOPARTDEB",
                .definicao = ParticipanteLctoCtb("CODIGOPARTDEB", "Participante Débito")},
               {.nome = "CODIGOPARTCRED",
                .definicao = ParticipanteLctoCtb("CODIGOPARTCRED", "Participante Crédito")}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTB",
    .tabelaPropria = false,
    .menus = {{.categoria = "02 Movimentos",
               .caption = "Lançamentos Contábeis - Participantes",
               .ordem = 0,
               .criarMenu = false,
               .criarHTTP = false}},
};

// The participants registered for an account of the company chart.
fw::TabelaDef PlanoEspecParticipanteLctoCtb() {
    using fw::TipoColuna;
    using fw::irmaos::Obrigatoria;
    return {.nome = "PLANOESPECPARTICIPANTE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOPART", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOPART"},
            .dono = false};
}

} // namespace

bool TVornDMLctoCtbParticipante::ExisteRegistroPlanoEspecParticipante(std::int64_t conta) {
    return GetSessao().SQL().PegarTemRegistro("PLANOESPECPARTICIPANTE", "CODIGOPART",
                                              "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                              {fw::Variant(CodigoEmpresa), fw::Variant(conta)});
}

std::vector<fw::Variant> TVornDMLctoCtbParticipante::ValoresConsultaCampo(std::string_view campo) {
    std::int64_t conta = 0;
    if (fw::MesmoTexto(campo, "CODIGOPARTDEB"))
        conta = ContaDebito;
    else if (fw::MesmoTexto(campo, "CODIGOPARTCRED"))
        conta = ContaCredito;
    else
        return TnDMClientDataSet::ValoresConsultaCampo(campo);
    const auto linhas =
        fw::ExecutarSQLRO(GetSessao().GetConexao(),
                          "SELECT CODIGOPART FROM PLANOESPECPARTICIPANTE WHERE CODIGOEMPRESA = :pEmpresa AND "
                          "CONTACTB = :pConta ORDER BY CODIGOPART",
                          {fw::Variant(CodigoEmpresa), fw::Variant(conta)});
    std::vector<fw::Variant> codigos;
    for (const auto& linha : linhas->Linhas())
        codigos.push_back(linha.at(0));
    return codigos;
}

void TVornDMLctoCtbParticipante::FiltrarChaveLctoCtb() {
    auto& ds = CDS();
    if (!ds.Active()) Abrir();
    const std::vector<fw::Variant> chave{fw::Variant(CodigoEmpresa),
                                         fw::Variant(static_cast<long long>(ChaveLctoCtb))};
    if (ds.Locate("CODIGOEMPRESA;CHAVELCTOCTB", chave)) {
        ExcluirParticipanteContasAlteradas();
        ds.Edit();
        return;
    }
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(chave[0]);
    // The entry is given; the user never types it.
    fw::GravarAutomatico(ds.FieldByName("CHAVELCTOCTB"), chave[1]);
}

void TVornDMLctoCtbParticipante::ExcluirParticipanteContasAlteradas() {
    if (!AlterouContaDebito && !AlterouContaCredito) return;
    auto& ds = CDS();
    ds.Edit();
    if (AlterouContaDebito) ds.FieldByName("CODIGOPARTDEB").Clear();
    if (AlterouContaCredito) ds.FieldByName("CODIGOPARTCRED").Clear();
    ds.Post();
}

static const fw::RegistrarCadastro<TVornDMLctoCtbParticipante> regDMLctoCtbParticipante{
    kClasseDMLctoCtbParticipante, kDeclDMLctoCtbParticipante};
static const fw::RegistrarTabela registroPlanoEspecParticipanteLctoCtb{PlanoEspecParticipanteLctoCtb()};

} // namespace vorn
