/*
 * Copies rows from this system's tables into the Lumo database of each selected establishment.
 * ExecutarProcesso sets the current company and establishment in members and prepares a
 * TnGerenteLumo; EnviarEstabelecimento uses its connection, checks that the database belongs to
 * that pair and sends the three tables in one transaction through Gravar. Reading uses the
 * session's connection and writing the product's, and the two must not be swapped. A framework
 * error in one establishment is reported under its node and the loop goes on with the next.
 */
#include "core/integrations/VornDPLumoEnviarHistPlaEspec_U.h"

#include "framework/db/RotinasSQL.h"

#include "core/integrations/EstabelecimentosLumo.h"
#include "core/integrations/TnGerenteLumo.h"
#include "framework/base/Data.h"
#include "framework/data/GravarCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPLumoEnviarHistPlaEspec{
    .caption = "Enviar Histórico e Plano de Contas",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"}},
    .menus = {{.categoria = "90 Arquivos\\140 Morvane\\20 Lumo",
               .caption = "Enviar Histórico e Plano de Contas",
               .ordem = 10}},
};

// The column aliases are the field names of the destination table, so they must follow that table
// and not this system's.
constexpr const char* kSqlHistoricosLumoEnviar =
    "SELECT CODIGOHISTCTB AS CD_HISTORICO, 0 AS CD_USUARIO, 0 AS CD_USUARIOAT, DESCRHISTCTB AS DS_HISTORICO "
    "FROM HISTORICOCTB ORDER BY 1";
// Unlike the histories, the chart belongs to a company. The parameter name in this text is also
// what makes Gravar bind the company code.
constexpr const char* kSqlPlanoLumoEnviar =
    "SELECT CONTACTB AS CD_CONTA, 0 AS CD_USUARIO, 0 AS CD_USUARIOAT, DESCRCONTA AS DS_CONTA, CLASSIFCONTA "
    "AS "
    "DS_CLASSIFICACAO, TIPOCONTA AS CD_TIPO_CONTA, NATURSALDO AS CD_NATUREZA_SALDO, 0 AS CD_MODALIDADE_CONTA "
    "FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa ORDER BY 1";

// One row per account group 1 to 9 of the company's chart configuration; none without one.
std::string SqlMascarasLumoEnviar() {
    std::string sql;
    // Turns the nine sets of numbered columns of one configuration row into nine rows. For n = 3
    // it adds " UNION SELECT 3 AS NR_GRUPO, NATURGRUPO3 AS NR_NATUREZA" and so on; the first
    // SELECT gets no UNION before it. The group number differs in each part, so UNION merges no
    // rows.
    for (int n = 1; n <= 9; ++n)
        sql +=
            fmt::format("{1}SELECT {0} AS NR_GRUPO, NATURGRUPO{0} AS NR_NATUREZA, TIPOGRUPO{0} AS NR_TIPO, "
                        "MASCGRUPO{0} AS DS_MASCARA, 1 AS NR_CLASSIFICACAO, 0 AS CD_USUARIO, 0 AS "
                        "CD_USUARIOAT FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa",
                        n, n == 1 ? "" : " UNION ");
    // Columns 1 and 5 are NR_GRUPO and NR_CLASSIFICACAO, the same pair that is the key of the
    // destination table.
    return sql + " ORDER BY 1, 5";
}

} // namespace

TVornDPLumoEnviarHistPlaEspec::TVornDPLumoEnviarHistPlaEspec(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPLumoEnviarHistPlaEspec) {}

void TVornDPLumoEnviarHistPlaEspec::ExecutarProcesso() {
    auto& con = GetSessao().GetConexao();
    const auto estabs = ListarEstabelecimentosLumo(con, Param("pCodigoEmpresa").GetAsString(),
                                                   Param("pCodigoEstab").GetAsString());
    // An empty selection ends with a warning, not an error.
    if (estabs.empty()) {
        MsgTree(fw::TipoMensagem::Aviso, "Nenhum estabelecimento encontrado para a seleção informada.");
        return;
    }
    Progresso().Iniciar(static_cast<std::int64_t>(estabs.size()), "Enviando históricos e plano de contas");
    for (const auto& e : estabs) {
        // Cancelling is checked between establishments. Those already confirmed stay sent.
        VerificarCancelamento();
        // EnviarEstabelecimento and Gravar read the current company and establishment from these
        // members, so they must be set before either is called.
        FCodigoEmpresa = e.empresa;
        FCodigoEstab = e.estab;
        FINSCRFEDERAL = e.inscricao;
        Progresso().Avancar(1, "Empresa: " + FINSCRFEDERAL);
        const int no = MsgTree(fw::TipoMensagem::Sucesso, "Empresa: " + FINSCRFEDERAL);
        // Each establishment gets its own manager, and its company, establishment and tax id are
        // set before EnviarEstabelecimento asks it for the connection.
        TnGerenteLumo gerente;
        gerente.Limpar();
        gerente.SetCodigoEmpresa(FCodigoEmpresa);
        gerente.SetCodigoEstab(FCodigoEstab);
        gerente.SetINSCRFEDERAL(FINSCRFEDERAL);
        ContagemEnvioLumo contagem;
        try {
            contagem = EnviarEstabelecimento(gerente);
        } catch (const fw::ENError& erro) {
            // The product database of one establishment is out of reach: the others still go.
            MsgTree(fw::TipoMensagem::Erro, fw::TextoErroParaUsuario(erro), no);
            // Skips the three count messages, which would be wrong for an establishment that kept
            // nothing.
            continue;
        }
        MsgTree(fw::TipoMensagem::Sucesso,
                fmt::format("Foram enviados {} registros de Histórico.", contagem.historicos), no);
        MsgTree(fw::TipoMensagem::Sucesso,
                fmt::format("Foram enviados {} registros de Configuração.", contagem.mascaras), no);
        MsgTree(fw::TipoMensagem::Sucesso,
                fmt::format("Foram enviados {} registros de Plano de Contas.", contagem.contas), no);
    }
}

TVornDPLumoEnviarHistPlaEspec::ContagemEnvioLumo
TVornDPLumoEnviarHistPlaEspec::EnviarEstabelecimento(TnGerenteLumo& gerente) {
    auto& lumo = gerente.Conn();
    // As the receive reads only the movements of the company it is related to, the send writes only into
    // the product database related to this company and establishment: never over another company's chart.
    if (fw::ExecutarSQL(
            lumo,
            "SELECT CD_EMPRESA FROM TBL_EMPRESAS WHERE CD_EMPRESA_INTEGRACAO_CONTABIL = :pCodigoEmpresa "
            "AND CD_FILIAL_INTEGRACAO_CONTABIL = :pCodigoEstab",
            {fw::Variant(FCodigoEmpresa), fw::Variant(FCodigoEstab)})
            ->IsEmpty())
        throw fw::ENError(
            fmt::format("O banco de dados do Lumo não está relacionado à empresa {}, filial {}: "
                        "nada foi enviado.",
                        FCodigoEmpresa, FCodigoEstab));
    ContagemEnvioLumo contagem;
    // All three or none: a failure of the product database leaves it as it was.
    fw::Transacao transacao(lumo);
    contagem.historicos =
        Gravar(lumo, "TBL_FINANCEIRO_TRANSACAO_HISTORICOS", kSqlHistoricosLumoEnviar, {"CD_HISTORICO"});
    contagem.mascaras = Gravar(lumo, "TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS",
                               SqlMascarasLumoEnviar(), {"NR_GRUPO", "NR_CLASSIFICACAO"});
    contagem.contas = Gravar(lumo, "TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA", kSqlPlanoLumoEnviar, {"CD_CONTA"});
    // The counts are returned only after this commit, so the messages built from them describe
    // rows that were kept.
    transacao.Confirmar();
    return contagem;
}

// Loads the whole query from this system and writes it to tabela in destino, matching rows by
// chaves. Returns the count given by GravarCDS. It opens no transaction of its own and relies on
// the one held by EnviarEstabelecimento.
std::int64_t TVornDPLumoEnviarHistPlaEspec::Gravar(fw::Conexao& destino, const std::string& tabela,
                                                   const std::string& sql,
                                                   const std::vector<std::string>& chaves) {
    auto& con = GetSessao().GetConexao();
    fw::TnClientDataSet ds;
    // The history query has no parameter, so it must get an empty list; the other two get the
    // company code.
    ds.Abrir(con, sql,
             sql.find(":pCodigoEmpresa") == std::string::npos
                 ? std::vector<fw::Variant>{}
                 : std::vector<fw::Variant>{fw::Variant(FCodigoEmpresa)});
    // Taken once, before writing, so every row of this table carries the same moment in both date
    // columns.
    const auto agora = fw::DataHora::Agora();
    // The mask table is sent without the deletion column that the histories and the chart receive.
    const bool comExclusao = tabela != "TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS";
    fw::OpcoesGravarCDS opcoes;
    // The modality is the product's: a new account starts at 0 and a resend keeps what the product set.
    opcoes.camposNaoAtualizar = {"CD_MODALIDADE_CONTA"};
    opcoes.conexaoDestino = &destino;
    // These columns do not come from the query and are added to each row as it is written. The
    // function holds references to local variables, so it must not outlive this call.
    opcoes.preencherValores = [&](fw::TnClientDataSet&, fw::CamposValores& valores) {
        valores.emplace_back("DT_CADASTRO", fw::Variant(agora));
        valores.emplace_back("DT_ATUALIZACAO", fw::Variant(agora));
        // "Not deleted" as the product's column holds it.
        if (comExclusao) valores.emplace_back("X_REGISTRO_EXCLUIDO", fw::Variant(0));
    };
    return fw::GravarCDS(con, tabela, ds, true, chaves, opcoes);
}

// Makes the process available by name, with the menu actions taken from the declaration above.
static const fw::RegistrarClasse<TVornDPLumoEnviarHistPlaEspec> regDPLumoEnviarHistPlaEspec{
    "TVornDPLumoEnviarHistPlaEspec", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLumoEnviarHistPlaEspec, "TVornDPLumoEnviarHistPlaEspec")};

} // namespace vorn
