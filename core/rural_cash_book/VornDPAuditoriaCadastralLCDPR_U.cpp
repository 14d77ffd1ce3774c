#include "core/rural_cash_book/VornDPAuditoriaCadastralLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/ImoveisDuplicadosLCDPR.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/TnAction.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kManutencaoContraparteAuditoria = "TVornDPManutencaoContraparteLCDPR";
constexpr const char* kManutencaoImoveisAuditoria = "TVornDPManutencaoImoveisDuplicadosLCDPR";

const fw::DeclaracaoProcesso kDeclDPAuditoriaCadastralLCDPR{
    .caption = "Auditoria Dados Contábeis",
    .itens = {{.alias = "pAuditoria",
               .caption = "Auditoria",
               .tipo = fw::TipoItemParam::CheckList,
               .padrao = "0",
               .requerido = true,
               .listaValores =
                   "Contrapartes não cadastradas no Sistema e não relacionadas a Imóveis e Contrato "
                   "de Exploração.=1;Cadastro de Imóveis duplicados=2"}},
    .resultados = {{.nome = TVornDPAuditoriaCadastralLCDPR::kResultado,
                    .campos = {{.nome = "Descricao",
                                .tipo = fw::TipoCampo::String,
                                .tamanho = 200,
                                .caption = "Descrição da Auditoria"},
                               {.nome = "Cadastro", .tipo = fw::TipoCampo::String, .tamanho = 50},
                               {.nome = "FieldNameChave", .tipo = fw::TipoCampo::String, .tamanho = 20},
                               {.nome = "Indice", .tipo = fw::TipoCampo::Integer},
                               {.nome = "Titulo", .tipo = fw::TipoCampo::Integer},
                               {.nome = "Filtro", .tipo = fw::TipoCampo::String, .tamanho = 1000}},
                    .totaisGrade = false}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Produtor Rural\\02 Auditoria",
               .caption = "Auditoria Cadastral LCDPR",
               .ordem = 5,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
};

} // namespace

TVornDPAuditoriaCadastralLCDPR::TVornDPAuditoriaCadastralLCDPR(fw::Sessao& s)
    : TnDMPowerParamGrid(s, kDeclDPAuditoriaCadastralLCDPR) {
    auto& ds = Auditoria();
    for (const char* oculto : {"Cadastro", "FieldNameChave", "Indice", "Titulo", "Filtro"})
        ds.FieldByName(oculto).SetVisible(false);
    SetDBGridOrdenar(false);
    auto& manutencao =
        AddAction("actRealizarManutencao", "Manutenção", [this](fw::TnAction&) { RealizarManutencao(); });
    manutencao.SetHint("Manutenção");
    manutencao.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("actRealizarManutencao");
}

void TVornDPAuditoriaCadastralLCDPR::ExecutarProcesso() {
    TnDMPowerParamGrid::ExecutarProcesso();
    auto& ds = Auditoria();
    ds.EmptyDataSet();
    ds.SetIndexFieldNames({});
    const auto marcados = fw::StrToStrArray(Param("pAuditoria").GetAsString(), ";");
    const auto marcado = [&](const char* codigo) {
        for (const auto& m : marcados)
            if (fw::Trim(m) == codigo) return true;
        return false;
    };
    if (marcado("1")) VerificarContrapartes();
    if (marcado("2")) VerificarImoveisDuplicados();
    // Stable by check: each title stays before its lines.
    ds.SetIndexFieldNames("Indice");
    ds.First();
    if (ds.RecordCount() == 0)
        MsgTree(fw::TipoMensagem::Informacao, "Nenhuma inconsistência encontrada nos cadastros do LCDPR.");
}

void TVornDPAuditoriaCadastralLCDPR::GravarAuditoria(const std::string& descricao,
                                                     const std::string& cadastro, const std::string& chave,
                                                     int indice, const std::string& filtro) {
    auto& ds = Auditoria();
    ds.Append();
    ds.FieldByName("Descricao").SetValue(fw::Variant(descricao));
    ds.FieldByName("Cadastro").SetValue(fw::Variant(cadastro));
    ds.FieldByName("FieldNameChave").SetValue(fw::Variant(chave));
    ds.FieldByName("Indice").SetValue(fw::Variant(indice));
    ds.FieldByName("Titulo").SetValue(fw::Variant(incluiTitulo_ ? 1 : 2));
    ds.FieldByName("Filtro").SetValue(fw::Variant(filtro));
    ds.Post();
    incluiTitulo_ = false;
}

void TVornDPAuditoriaCadastralLCDPR::VerificarContrapartes() {
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(), "SELECT CPFCNPJCONTRAPARTE, NOMECONTRAPARTE FROM AUDITORIACONTRAPARTELCDPR "
                                  "GROUP BY CPFCNPJCONTRAPARTE, NOMECONTRAPARTE ORDER BY 1, 2");
    if (rs->RecordCount() == 0) return;
    incluiTitulo_ = true;
    Progresso().Iniciar(static_cast<std::int64_t>(rs->RecordCount()),
                        "Verificando contrapartes não cadastradas...");
    for (const auto& l : rs->Linhas()) {
        Progresso().Avancar();
        if (incluiTitulo_)
            GravarAuditoria(
                "Verificar contrapartes não cadastradas no sistema e não relacionadas a imóveis e "
                "contrato de exploração.",
                kManutencaoContraparteAuditoria, "Titulo", 1, {});
        const auto cpf = l[0].IsNull() ? std::string() : l[0].AsString();
        const auto nome = l[1].IsNull() ? std::string() : l[1].AsString();
        GravarAuditoria("Contraparte não cadastrada: " + cpf + " - " + nome, kManutencaoContraparteAuditoria,
                        {}, 1, cpf);
    }
}

void TVornDPAuditoriaCadastralLCDPR::VerificarImoveisDuplicados() {
    const auto duplicados = CarregarImoveisDuplicadosLCDPR(GetSessao().GetConexao());
    if (duplicados.grupos.empty()) return;
    std::size_t total = 0;
    for (const auto& g : duplicados.grupos)
        total += g.size();
    incluiTitulo_ = true;
    Progresso().Iniciar(static_cast<std::int64_t>(total), "Verificando Imóveis Duplicados...");
    const auto& linhas = duplicados.imoveis->Linhas();
    for (const auto& grupo : duplicados.grupos) {
        std::vector<std::int64_t> codigos;
        for (const auto i : grupo)
            codigos.push_back(linhas[i][0].AsInt64());
        const auto filtro = FiltroGrupoImoveisLCDPR(codigos);
        for (const auto i : grupo) {
            Progresso().Avancar();
            if (incluiTitulo_)
                GravarAuditoria("Verificar Imóveis Duplicados.", kManutencaoImoveisAuditoria, "Titulo", 2,
                                {});
            GravarAuditoria("Imóvel duplicado: " + linhas[i][0].AsString() + " - " +
                                (linhas[i][1].IsNull() ? std::string() : linhas[i][1].AsString()),
                            kManutencaoImoveisAuditoria, {}, 2, filtro);
        }
    }
}

fw::PtrDM TVornDPAuditoriaCadastralLCDPR::CriarManutencao() {
    auto& ds = Auditoria();
    if (ds.RecordCount() == 0 || ds.FieldByName("Titulo").AsInt64() == 1) return nullptr;
    auto dm = fw::CriarDMNovo(ds.FieldByName("Cadastro").AsString(), this);
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    processo.AplicarTextos({{"pFiltro", ds.FieldByName("Filtro").AsString()}});
    processo.Executar();
    return dm;
}

void TVornDPAuditoriaCadastralLCDPR::RealizarManutencao() {
    auto& ds = Auditoria();
    if (ds.RecordCount() == 0 || ds.FieldByName("Titulo").AsInt64() == 1) return;
    const auto filtro = ds.FieldByName("Filtro").AsString();
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = ds.FieldByName("Cadastro").AsString(),
                                    .preparar = [filtro](fw::TnDM& dm) {
                                        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(dm);
                                        processo.AplicarTextos({{"pFiltro", filtro}});
                                        processo.Executar();
                                    }}))
        return;
    auto manutencao = CriarManutencao();
    fw::DestruirDMDefinitivo(manutencao);
    Executar();
}

static const fw::RegistrarClasse<TVornDPAuditoriaCadastralLCDPR> regDPAuditoriaCadastralLCDPR{
    "TVornDPAuditoriaCadastralLCDPR", "TnDMPowerParamGrid",
    fw::AcoesDoProcesso(kDeclDPAuditoriaCadastralLCDPR, "TVornDPAuditoriaCadastralLCDPR")};

} // namespace vorn
