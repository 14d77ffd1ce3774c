/*
 * Brings the cash movements of a period from each establishment's Lumo database in as accounting
 * entries. ImportarEmpresa gives each company one transaction, in which every establishment is
 * read, validated and written in turn. The steps share members: the current company, establishment
 * and message node, plus caches of the chart, reserved accounts and product persons that must be
 * loaded before ValidarMovimento runs. Validation also writes, since it may register a person,
 * reserve accounts and add one to the chart. Running a period again edits the entries found by
 * their origin mark.
 */
#include "core/integrations/VornDPLumoReceberLctoCtb_U.h"

#include "core/integrations/EdicaoLctoImportado.h"
#include "core/integrations/EstabelecimentosLumo.h"
#include "core/integrations/LoteIntegracao.h"
#include "core/integrations/TnGerenteLumo.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnUtilMunicipio.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::Variant;

// Serves both as the origin code of the entries and as the prefix of their origin key. With
// another value, entries already imported would not be found again and would be added a second
// time.
constexpr const char* kOrigemLumoReceber = "WL";

fw::DeclaracaoProcesso DeclaracaoDPLumoReceberLctoCtb() {
    return {
        .caption = "Importar Lançamentos Contábeis (Integração via Banco)",
        .itens = {{.alias = "pCodigoEmpresa",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CODIGOEMPRESA",
                   .requerido = true},
                  {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
                  {.alias = "pDataInicial",
                   .caption = "Data Inicial",
                   .hint = "Informe a data inicial",
                   .dicionario = "DICDATA",
                   .requerido = true},
                  {.alias = "pDataFinal",
                   .caption = "Data Final",
                   .hint = "Informe a data final",
                   .dicionario = "DICDATA",
                   .requerido = true},
                  {.alias = "pConsiderarModalidade",
                   .caption = "Considerar Inscrição Federal",
                   .hint = "Informe se deseja considerar a modalidade da conta.",
                   .dicionario = "DICSIMNAO",
                   .padrao = "0",
                   .requerido = true}},
        .menus = {{.categoria = "90 Arquivos\\140 Morvane\\20 Lumo",
                   .caption = "Importar Lançamentos Contábeis (Integração via Banco)",
                   .ordem = 20}},
    };
}

// The movements of one establishment in the period, as the entries they become. Portable SQL: every value
// bound, "not deleted" as the product's column holds it.
constexpr const char* kSqlLancamentosLumoReceber =
    "SELECT L.DT_CAIXA, L.CD_CAIXA, "
    "CASE WHEN L.NR_TIPO_MOVIMENTO = 1 THEN COALESCE(P.CD_CONTA_CTB_CONTABILIDADE, L.CD_CONTA_CTB) END AS "
    "CONTACTBDEB, "
    "CASE WHEN L.NR_TIPO_MOVIMENTO = -1 THEN COALESCE(P.CD_CONTA_CTB_CONTABILIDADE, L.CD_CONTA_CTB) END AS "
    "CONTACTBCRED, "
    "L.CD_HISTORICO, L.DS_HISTORICO, L.VL_LANCAMENTO, L.CD_TRANSACAO, L.NR_CPFCNPJ, "
    "CASE WHEN COALESCE(L.CD_LANCAMENTO_CR, 0) <> 0 THEN 1 WHEN COALESCE(L.CD_LANCAMENTO_CP, 0) <> 0 THEN 2 "
    "ELSE 0 END AS TIPOCLIFOR, P.CD_MODALIDADE_CONTA "
    "FROM TBL_FINANCEIRO_TRANSACAO_CAIXA L "
    "JOIN TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA P ON L.CD_CONTA_CTB = P.CD_CONTA "
    "JOIN TBL_EMPRESAS TE ON L.CD_EMPRESA = TE.CD_EMPRESA "
    "WHERE L.DT_CAIXA BETWEEN :pDataInicial AND :pDataFinal AND L.X_REGISTRO_EXCLUIDO = :pNaoExcluido "
    "AND TE.CD_EMPRESA_INTEGRACAO_CONTABIL = :pCodigoEmpresa AND TE.CD_FILIAL_INTEGRACAO_CONTABIL = "
    ":pCodigoEstab ORDER BY L.CD_CAIXA";

// The product's persons of the period's movements.
constexpr const char* kSqlPessoasLumoReceber =
    "SELECT P.NOMEPESSOA, P.TIPOINSCR, P.INSCRFEDERAL, P.SUFRAMA, P.SEQUENCIA, P.LOGRADPESSOA, "
    "P.ENDERECOPESSOA, "
    "P.NUMENDERPESSOA, P.COMPLENDERPESSOA, P.BAIRROENDERPESSOA, P.SIGLAESTADO, P.IBGE, P.CEPENDERPESSOA, "
    "P.DDDFONE, P.NUMEROFONE, P.PRODUTRURAL, P.INSCRPROD, P.INSCRESTAD, P.INSCRMUNIC, P.CODIGOATIVFEDERAL, "
    "P.EMAIL, P.PAGINAINTERNET, P.FORMADUPLICATAPARCELA FROM PESSOA P WHERE P.INSCRFEDERAL IN (SELECT "
    "L.NR_CPFCNPJ FROM TBL_FINANCEIRO_TRANSACAO_CAIXA L WHERE L.DT_CAIXA BETWEEN :pDataInicial AND "
    ":pDataFinal)";

// Keeps "no account" as a null, so that editing an entry empties the side the movement does not
// use.
Variant OpcionalLumoReceber(const std::optional<std::int64_t>& v) {
    return v ? Variant(*v) : Variant();
}

// Null and 0 stay different: null means the column had no value.
std::optional<std::int64_t> Int64LumoReceber(const Variant& v) {
    if (v.IsNull()) return std::nullopt;
    return v.AsInt64();
}

// Nine digits are at most 999,999,999, which fits in an int, so stoi cannot overflow. Null, text
// without digits and longer numbers all give no value.
std::optional<int> InteiroTextoLumoReceber(const Variant& v) {
    const auto digitos = fw::LimparStrToInteger(v.IsNull() ? std::string() : v.AsString());
    if (digitos.empty() || digitos.size() > 9) return std::nullopt;
    return std::stoi(digitos);
}

// A missing column and a null both read as empty text, so callers need no test of their own.
std::string TextoLumoReceber(const std::map<std::string, Variant>& linha, const std::string& campo) {
    const auto it = linha.find(campo);
    return it == linha.end() || it->second.IsNull() ? std::string() : fw::Trim(it->second.AsString());
}

// Encodes one code point as UTF-8 in one to four bytes. For U+00C1 the second branch gives 0xC0 |
// 3 = 0xC3 and 0x80 | 1 = 0x81. Letters with accents therefore survive in the nickname.
std::string CodepointUtf8LumoReceber(char32_t c) {
    std::string r;
    if (c < 0x80) {
        r += static_cast<char>(c);
    } else if (c < 0x800) {
        r += static_cast<char>(0xC0 | (c >> 6));
        r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        r += static_cast<char>(0xE0 | (c >> 12));
        r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        r += static_cast<char>(0xF0 | (c >> 18));
        r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (c & 0x3F));
    }
    return r;
}

} // namespace

// Initials of the name's words (letters or digits first), upper case, at most ten.
std::string MontarApelidoContaLumo(const std::string& nome) {
    // "Casa de Tintas 3 Ltda" gives C, d, T, 3 and L, returned as "CDT3L".
    std::string apelido;
    bool inicioPalavra = true;
    for (const char32_t c : fw::ParaCodepoints(nome + " ")) {
        if (c == U' ' || c == U',' || c == U'-' || c == U'.' || c == U';') {
            inicioPalavra = true;
            continue;
        }
        if (inicioPalavra && (fw::EhLetra(c) || fw::EhDigito(c))) apelido += CodepointUtf8LumoReceber(c);
        // Cleared by any character that is not a separator, even one that gives no initial. In
        // "(Filial) Sul" the parenthesis uses up the start of the first word, so the result is
        // "S".
        inicioPalavra = false;
    }
    return fw::CortarUTF8(fw::MaiusculaBR(apelido), 10);
}

TVornDPLumoReceberLctoCtb::TVornDPLumoReceberLctoCtb(fw::Sessao& sessao)
    : TVornDPLumoReceberLctoCtb(sessao, Declaracao()) {}

// Lets a derived process run this same import under its own declaration, with other menus for
// example.
TVornDPLumoReceberLctoCtb::TVornDPLumoReceberLctoCtb(fw::Sessao& sessao,
                                                     const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {}

const fw::DeclaracaoProcesso& TVornDPLumoReceberLctoCtb::Declaracao() {
    // Built on first call and kept for the life of the program. The constructors and the
    // registration at the end of the file can use it without depending on the order of static
    // objects.
    static const fw::DeclaracaoProcesso declaracao = DeclaracaoDPLumoReceberLctoCtb();
    return declaracao;
}

// Stores the period and the modality option in members for the later steps. Both dates are parsed
// and compared before either is stored.
void TVornDPLumoReceberLctoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FConsiderarModalidade = fw::InteiroOuZero(fw::Trim(Param("pConsiderarModalidade").GetAsString())) == 1;
    const auto inicial = fw::Data::TryParse(Param("pDataInicial").GetAsString());
    if (!inicial) throw fw::EnParam("pDataInicial", "Informe a data inicial");
    const auto final = fw::Data::TryParse(Param("pDataFinal").GetAsString());
    if (!final) throw fw::EnParam("pDataFinal", "Informe a data final");
    // Equal dates are accepted and import a single day.
    if (*final < *inicial)
        throw fw::EnParam("pDataFinal", "A data final deve ser maior ou igual à data inicial.");
    FDataInicial = *inicial;
    FDataFinal = *final;
}

void TVornDPLumoReceberLctoCtb::ExecutarProcesso() {
    auto& con = GetSessao().GetConexao();
    const auto estabs = ListarEstabelecimentosLumo(con, Param("pCodigoEmpresa").GetAsString(),
                                                   Param("pCodigoEstab").GetAsString());
    if (estabs.empty()) {
        MsgTree(fw::TipoMensagem::Aviso, "Nenhum estabelecimento encontrado para a seleção informada.");
        return;
    }
    Progresso().Iniciar(static_cast<std::int64_t>(estabs.size()), "Importando lançamentos do Lumo");
    // The set of history codes is not tied to a company, so it is loaded once per run. Dropping it
    // here makes a new run see codes registered since the last one.
    historicos_.reset();
    // Takes each stretch of neighbouring establishments of one company as a unit: companies 1, 1,
    // 2 give the ranges [0,2) and [2,3). The list must keep a company's establishments together,
    // otherwise its work would be split over several transactions. The inner loop accepts at least
    // the element at i, so the outer one moves forward.
    for (std::size_t i = 0; i < estabs.size();) {
        std::size_t fim = i;
        while (fim < estabs.size() && estabs[fim].empresa == estabs[i].empresa)
            ++fim;
        ImportarEmpresa({estabs.begin() + static_cast<std::ptrdiff_t>(i),
                         estabs.begin() + static_cast<std::ptrdiff_t>(fim)});
        i = fim;
    }
    // The chart register is shared by all companies of the run and released at its end.
    planoEspec_.reset();
}

// Imports all establishments of one company as a unit. A failure undoes the company, is reported
// and does not reach the caller, while cancelling is thrown on and stops the run.
void TVornDPLumoReceberLctoCtb::ImportarEmpresa(const std::vector<EstabelecimentoLumo>& estabs) {
    auto& con = GetSessao().GetConexao();
    // Persons, reservations, chart accounts and entries of the company: all kept, or none.
    fw::Transacao transacao(con);
    // Said once the company's work is kept: a later establishment's failure drops the earlier ones too.
    std::vector<std::pair<int, std::int64_t>> recebidos;
    try {
        for (const auto& e : estabs) {
            VerificarCancelamento();
            FCodigoEmpresa = e.empresa;
            FCodigoEstab = e.estab;
            FINSCRFEDERAL = e.inscricao;
            Progresso().Avancar(1, "Empresa: " + FINSCRFEDERAL);
            // The messages of the following steps hang under this node, so it must exist before
            // the establishment's work starts.
            ANoPai = MsgTree(fw::TipoMensagem::Sucesso, "Empresa: " + FINSCRFEDERAL);
            TnGerenteLumo gerente;
            gerente.Limpar();
            gerente.SetCodigoEmpresa(FCodigoEmpresa);
            gerente.SetCodigoEstab(FCodigoEstab);
            gerente.SetINSCRFEDERAL(FINSCRFEDERAL);
            // The count is held back with its node and shown after the commit.
            recebidos.emplace_back(ANoPai, ImportarEstabelecimento(gerente));
        }
        transacao.Confirmar();
    } catch (const fw::EnOperacaoCancelada&) {
        // Leaving by exception unwinds the transaction, so the company being imported is dropped;
        // companies confirmed earlier stay.
        throw;
    } catch (const std::exception& e) {
        // A transaction that ends without unwinding commits: drop the company's work explicitly.
        transacao.Desfazer();
        MsgTree(fw::TipoMensagem::Erro, fw::TextoErroParaUsuario(e), ANoPai);
        MsgTree(
            fw::TipoMensagem::Erro,
            fmt::format("Nada foi gravado para a empresa {}: pessoas, contas e lançamentos foram desfeitos.",
                        FCodigoEmpresa),
            ANoPai);
        // Returning normally lets ExecutarProcesso go on with the next company.
        return;
    }
    for (const auto& [no, quantidade] : recebidos)
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Foram recebidos {} registros.", quantidade), no);
}

// Reads, validates and writes one establishment, in that order, because validation replaces
// accounts in the movements and removes the refused ones. With no movements it gives a warning and
// returns 0.
std::int64_t TVornDPLumoReceberLctoCtb::ImportarEstabelecimento(TnGerenteLumo& gerente) {
    // The registers the receiving writes through work on the selected company.
    const integracao::EscopoEmpresaIntegracao escopo(GetSessao(), FCodigoEmpresa);
    auto movimentos = LerLancamentos(gerente.Conn());
    if (movimentos.empty())
        MsgTree(fw::TipoMensagem::Aviso, "Nenhum movimento de caixa encontrado no Lumo para o período.",
                ANoPai);
    ValidarLancamentos(movimentos);
    // The product's persons serve validation only. They are dropped here because the next
    // establishment may have another database with other persons.
    pessoasLumo_.clear();
    return GravarLancamentos(movimentos);
}

// Reads the movements and, as a second result, fills pessoasLumo_ with the persons they may refer
// to. Nothing is validated here.
std::vector<TVornDPLumoReceberLctoCtb::MovimentoLumo>
TVornDPLumoReceberLctoCtb::LerLancamentos(fw::Conexao& lumo) {
    std::vector<MovimentoLumo> movimentos;
    const auto rs =
        lumo.ExecuteQuery(kSqlLancamentosLumoReceber, {Variant(FDataInicial), Variant(FDataFinal), Variant(0),
                                                       Variant(FCodigoEmpresa), Variant(FCodigoEstab)});
    movimentos.reserve(rs->RecordCount());
    // Columns are read by position, so a change in the order of the SELECT list must be repeated
    // here.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        MovimentoLumo m;
        m.data = rs->Valor(i, 0).AsData();
        m.numeroDcto = rs->Valor(i, 1).AsString();
        // The query fills the debit for movement type 1 and the credit for type -1. The other side
        // is null, and any other type leaves both null, which validation refuses.
        m.contaDeb = Int64LumoReceber(rs->Valor(i, 2));
        m.contaCred = Int64LumoReceber(rs->Valor(i, 3));
        // A null history stays without a value, and HistoricoNaoCadastrado treats it as not
        // registered.
        if (!rs->Valor(i, 4).IsNull()) m.historico = rs->Valor(i, 4).AsInt();
        m.complemento = rs->Valor(i, 5).IsNull() ? std::string() : rs->Valor(i, 5).AsString();
        m.valor = rs->Valor(i, 6).IsNull() ? fw::Decimal() : rs->Valor(i, 6).AsDecimal();
        m.transacao = rs->Valor(i, 7);
        // Cleaned in the same way as the keys of pessoasLumo_, so formatted and plain tax ids
        // meet.
        m.inscricao = rs->Valor(i, 8).IsNull() ? std::string()
                                               : fw::LimparStrToInscricaoFederal(rs->Valor(i, 8).AsString());
        // 1 is a receivable, 2 a payable and 0 neither. The CASE has an ELSE, so this column is
        // not null.
        m.tipoCliFor = rs->Valor(i, 9).AsInt();
        if (!rs->Valor(i, 10).IsNull()) m.modalidade = rs->Valor(i, 10).AsInt();
        movimentos.push_back(std::move(m));
    }
    // This query does not filter by establishment: it brings the persons of every movement in the
    // period held by this database.
    const auto pessoas =
        lumo.ExecuteQuery(kSqlPessoasLumoReceber, {Variant(FDataInicial), Variant(FDataFinal)});
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i) {
        PessoaLumo p;
        // Names are put in upper case because the lookups use upper-case literals, whatever case
        // the driver reports.
        for (std::size_t c = 0; c < pessoas->QtdColunas(); ++c)
            p[fw::MaiusculaASCII(pessoas->Colunas()[c].nome)] = pessoas->Valor(i, c);
        // Two rows with the same cleaned tax id share one key, and the later one stays.
        pessoasLumo_[fw::LimparStrToInscricaoFederal(TextoLumoReceber(p, "INSCRFEDERAL"))] = std::move(p);
    }
    return movimentos;
}

// Maps each account of the company to its classification. Reloading for every establishment also
// picks up accounts added by the previous one, since both work on the same connection and
// transaction.
void TVornDPLumoReceberLctoCtb::CarregarPlanoEspec() {
    FCurPlanoEspec.clear();
    const auto rs =
        GetSessao().GetConexao().ExecuteQuery("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE "
                                              "CODIGOEMPRESA = :pCodigoEmpresa ORDER BY CONTACTB",
                                              {Variant(FCodigoEmpresa)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        FCurPlanoEspec[rs->Valor(i, 0).AsInt64()] = rs->Valor(i, 1).AsString();
}

// Loads the classifications for customer and supplier accounts and, when the company uses a
// standard person group, its number ranges and the highest numbers taken.
void TVornDPLumoReceberLctoCtb::CarregarCfgContaCliFor() {
    // Reset first, so a company without a configuration row does not inherit the ranges of the one
    // before.
    FCurCfgContaCliFor = {};
    auto& con = GetSessao().GetConexao();
    const auto rs = con.ExecuteQuery(
        "SELECT CFGE.USAGRUPESSOAPADRAO, CFGP.CODIGOGRUPESSOA, CFGP.CLASSIFCLIENTE, CFGP.CLASSIFFORNEC, "
        "G.INTCONTACLIINI, G.INTCONTACLIFIM, G.INTCONTAFORINI, G.INTCONTAFORFIM FROM CFGEMPRESAGEM CFGE "
        "LEFT JOIN CFGPLANOESPEC CFGP ON CFGE.CODIGOEMPRESA = CFGP.CODIGOEMPRESA "
        "LEFT JOIN GRUPESSOA G ON CFGP.CODIGOGRUPESSOA = G.CODIGOGRUPESSOA "
        "WHERE CFGE.CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(FCodigoEmpresa)});
    if (rs->RecordCount() == 0) return;
    auto& cfg = FCurCfgContaCliFor;
    // The classifications are read before the group test, because they are needed even when the
    // company has no group.
    cfg.classifCliente = rs->Valor(0, 2).IsNull() ? "" : fw::Trim(rs->Valor(0, 2).AsString());
    cfg.classifFornec = rs->Valor(0, 3).IsNull() ? "" : fw::Trim(rs->Valor(0, 3).AsString());
    const bool usa = !rs->Valor(0, 0).IsNull() && fw::InteiroOuZero(rs->Valor(0, 0).AsString()) != 0;
    const int grupo = rs->Valor(0, 1).IsNull() ? 0 : rs->Valor(0, 1).AsInt();
    // Without the standard person group every range is 0..0: each reservation ends with the range messages.
    if (!usa || grupo == 0) return;
    const auto numero = [&](std::size_t c) {
        return rs->Valor(0, c).IsNull() ? 0 : rs->Valor(0, c).AsInt64();
    };
    cfg.usaGrupo = true;
    cfg.grupo = grupo;
    cfg.cliIni = numero(4);
    cfg.cliFim = numero(5);
    cfg.forIni = numero(6);
    cfg.forFim = numero(7);
    // With a customer range of 5000 to 5999 and no reservation, the maximum is 0 and the counter
    // becomes max(0, 4999) = 4999, so the next number is 5000. If 5120 is already taken, the next
    // is 5121.
    const auto max =
        con.ExecuteQuery("SELECT COALESCE(MAX(CONTACTBCLI), 0), COALESCE(MAX(CONTACTBFOR), 0) FROM "
                         "GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = :pGrupo",
                         {Variant(grupo)});
    // A group with no reservation yet starts at the first number of each range, not at 1.
    cfg.maxCli = std::max(max->Valor(0, 0).AsInt64(), cfg.cliIni - 1);
    cfg.maxFor = std::max(max->Valor(0, 1).AsInt64(), cfg.forIni - 1);
}

// Depends on CarregarCfgContaCliFor, which sets the group used here. Null accounts stay empty, so
// validation can tell that nothing is reserved.
void TVornDPLumoReceberLctoCtb::CarregarGruPessoaContaCtb() {
    FCurGruPessoaContaCtb.clear();
    const auto rs =
        GetSessao().GetConexao().ExecuteQuery("SELECT G.CODIGOPESSOA, G.CONTACTBCLI, G.CONTACTBFOR FROM "
                                              "GRUPESSOACONTACTB G WHERE G.CODIGOGRUPESSOA = "
                                              ":pCodigoGruPessoa ORDER BY G.CODIGOPESSOA",
                                              {Variant(FCurCfgContaCliFor.grupo)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        FCurGruPessoaContaCtb[rs->Valor(i, 0).AsInt64()] = {Int64LumoReceber(rs->Valor(i, 1)),
                                                            Int64LumoReceber(rs->Valor(i, 2))};
}

// Loads the codes on the first question and answers from memory afterwards. A movement without a
// history counts as not registered.
bool TVornDPLumoReceberLctoCtb::HistoricoNaoCadastrado(const std::optional<int>& historico) {
    if (!historicos_) {
        historicos_.emplace();
        const auto rs = GetSessao().GetConexao().ExecuteQuery("SELECT CODIGOHISTCTB FROM HISTORICOCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            historicos_->insert(rs->Valor(i, 0).AsInt());
    }
    return !historico || !historicos_->contains(*historico);
}

void TVornDPLumoReceberLctoCtb::Erro(const std::string& texto) {
    MsgTree(fw::TipoMensagem::Erro, texto, ANoPai);
}

// Loads the caches, then keeps just the movements that can be posted. The chart, configuration and
// reservations must be loaded in this order, since the last needs the group from the second.
void TVornDPLumoReceberLctoCtb::ValidarLancamentos(std::vector<MovimentoLumo>& movimentos) {
    LstPessoaInserida.clear();
    CarregarPlanoEspec();
    CarregarCfgContaCliFor();
    CarregarGruPessoaContaCtb();
    // The test has effects beyond its answer: it can write to the database and swap the accounts
    // of the movement it accepts. A refused movement has already been reported and leaves the
    // list, and the others go on.
    std::erase_if(movimentos, [&](MovimentoLumo& m) { return !ValidarMovimento(m); });
    curInscrEstad.clear();
    // Shows the new persons before the list is emptied for the next establishment.
    ExibirPessoasInseridas();
    LstPessoaInserida.clear();
}

// Checks a movement that keeps the account given by the product. No person is looked up and
// nothing is created, so an account missing from the chart refuses the movement.
bool TVornDPLumoReceberLctoCtb::ValidarContaPropria(const MovimentoLumo& m) {
    if (!m.contaDeb && !m.contaCred) {
        Erro(fmt::format("Movimento {} sem conta contábil.", m.numeroDcto));
        return false;
    }
    for (const auto& conta : {m.contaDeb, m.contaCred}) {
        if (conta && sinteticas_.contains(*conta)) {
            // Entries post to analytic accounts only.
            Erro(fmt::format("Conta contábil {} não é analítica: movimento {} ignorado.", *conta,
                             m.numeroDcto));
            return false;
        }
        // The side without an account is skipped; the test above made sure that at least one side
        // has one.
        if (!conta || FCurPlanoEspec.contains(*conta)) continue;
        Erro(m.inscricao.empty()
                 ? fmt::format("Inscrição Federal não informada e conta contábil {} não cadastrada.", *conta)
                 : fmt::format("Inscrição Federal {}: conta contábil {} não cadastrada.",
                               fw::FormatarInscrFederal(m.inscricao), *conta));
        return false;
    }
    if (HistoricoNaoCadastrado(m.historico)) {
        Erro(fmt::format("Histórico {} não cadastrado.", m.historico ? std::to_string(*m.historico) : ""));
        return false;
    }
    return true;
}

// Takes a movement of a customer or supplier through its steps: register the person, reserve the
// accounts, choose the account, add the reserved one to the chart and check the history. Each
// failed step reports its reason and returns false. The movement itself is changed at the very
// end, after every check has passed.
bool TVornDPLumoReceberLctoCtb::ValidarMovimento(MovimentoLumo& m) {
    // Neither receivable nor payable: the movement keeps its own account, as one without a tax id.
    if (m.inscricao.empty() || m.tipoCliFor == 0) return ValidarContaPropria(m);
    if (!m.contaDeb && !m.contaCred) {
        Erro(fmt::format("Movimento {} sem conta contábil.", m.numeroDcto));
        return false;
    }
    const int tipo = fw::TipoInscrFederal(m.inscricao);
    const auto formatada = fw::FormatarInscrFederal(m.inscricao);
    if (tipo != fw::kInscricaoCPF && tipo != fw::kInscricaoCNPJ) {
        Erro(fmt::format("Inscrição Federal {} inválida: movimento {} ignorado.", m.inscricao, m.numeroDcto));
        return false;
    }
    auto& con = GetSessao().GetConexao();
    // The person registration and the account reservation use this code: 1 for CPF, 2 for CNPJ.
    const int tipoInscr = tipo == fw::kInscricaoCPF ? 1 : 2;
    try {
        // A transaction inside the company's one. A database error while registering this person
        // undoes just this step, and the movements that follow can still be processed.
        fw::Transacao savepoint(con);
        const bool achou = IncluirPessoa(formatada, tipoInscr);
        savepoint.Confirmar();
        if (!achou) {
            Erro(fmt::format(
                "Inscrição Federal {} não encontrada no cadastro de pessoas do Lumo: movimento {} "
                "ignorado.",
                formatada, m.numeroDcto));
            return false;
        }
    } catch (const fw::ENError& e) {
        Erro("Inscrição Federal " + formatada +
             " problema ao cadastrar a pessoa: " + fw::TextoErroParaUsuario(e));
        return false;
    }
    // FCodigoPessoa was set by IncluirPessoa just above, so the two steps cannot change places.
    auto grupo = FCurGruPessoaContaCtb.find(FCodigoPessoa);
    if (grupo == FCurGruPessoaContaCtb.end()) {
        try {
            fw::Transacao savepoint(con);
            // When no number is left in the range, the reservation returns false and grupo stays
            // at the end. The movement is then refused below as having no reserved account.
            if (ReservarContasPessoa(tipoInscr, formatada)) grupo = FCurGruPessoaContaCtb.find(FCodigoPessoa);
            savepoint.Confirmar();
        } catch (const fw::ENError& e) {
            Erro("Inscrição Federal " + formatada +
                 " problema ao cadastrar reserva: " + fw::TextoErroParaUsuario(e));
            return false;
        }
    }
    std::optional<std::int64_t> contaGrupo;
    // The same person can have two reserved accounts; a receivable takes the customer's and a
    // payable the supplier's.
    if (grupo != FCurGruPessoaContaCtb.end())
        contaGrupo = m.tipoCliFor == 1 ? grupo->second.cliente : grupo->second.fornecedor;
    if (!contaGrupo || *contaGrupo == 0) {
        Erro(fmt::format("Inscrição Federal {} sem conta contábil reservada: movimento {} ignorado.",
                         formatada, m.numeroDcto));
        return false;
    }
    const auto conta = m.tipoCliFor == 1 ? ContaCliente(m, *contaGrupo) : ContaFornecedor(m, *contaGrupo);
    if (sinteticas_.contains(conta)) {
        Erro(fmt::format("Conta contábil {} não é analítica: movimento {} ignorado.", conta, m.numeroDcto));
        return false;
    }
    // The chosen account is either the reserved one or one already found in the chart, so making
    // sure the reserved account exists covers both cases.
    if (!FCurPlanoEspec.contains(*contaGrupo)) {
        try {
            fw::Transacao savepoint(con);
            InserirContaPlanoEspec(*contaGrupo, m.tipoCliFor);
            savepoint.Confirmar();
        } catch (const fw::ENError& e) {
            Erro(fmt::format(
                "Inscrição Federal {} com código \"{}\" problema ao cadastrar a conta contábil: {}",
                formatada, *contaGrupo, fw::TextoErroParaUsuario(e)));
            return false;
        }
    }
    // This check comes after the registrations, so a movement refused here keeps the person and
    // accounts already created for it.
    if (HistoricoNaoCadastrado(m.historico)) {
        Erro(fmt::format("Histórico {} não cadastrado.", m.historico ? std::to_string(*m.historico) : ""));
        return false;
    }
    // Only the side that had an account is replaced, so a one-sided movement stays one-sided.
    if (m.contaDeb) m.contaDeb = conta;
    if (m.contaCred) m.contaCred = conta;
    return true;
}

// Chooses between the reserved account and the movement's credit account. The credit account stays
// when it is in the chart under a classification other than the customers'. If customers are
// "1.1.2", a credit to an account of class "3.1" is kept, while one of class "1.1.2" gives way to
// the reserved account. A movement without a credit account takes the reserved one. With the
// modality option on, modalities 6 and 7 use the reserved account without looking at the
// classification.
std::int64_t TVornDPLumoReceberLctoCtb::ContaCliente(const MovimentoLumo& m, std::int64_t contaGrupo) const {
    if (FConsiderarModalidade && m.modalidade && (*m.modalidade == 6 || *m.modalidade == 7))
        return contaGrupo;
    if (m.contaCred) {
        const auto it = FCurPlanoEspec.find(*m.contaCred);
        if (it != FCurPlanoEspec.end() && it->second != FCurCfgContaCliFor.classifCliente)
            return *m.contaCred;
    }
    return contaGrupo;
}

// Mirrors ContaCliente for payables: it looks at the debit account and compares it with the
// suppliers' classification.
std::int64_t TVornDPLumoReceberLctoCtb::ContaFornecedor(const MovimentoLumo& m,
                                                        std::int64_t contaGrupo) const {
    if (FConsiderarModalidade && m.modalidade && (*m.modalidade == 6 || *m.modalidade == 7))
        return contaGrupo;
    if (m.contaDeb) {
        const auto it = FCurPlanoEspec.find(*m.contaDeb);
        if (it != FCurPlanoEspec.end() && it->second != FCurCfgContaCliFor.classifFornec) return *m.contaDeb;
    }
    return contaGrupo;
}

// Finds or creates the person and leaves the code in FCodigoPessoa and the name in FNomePessoa for
// the reservation and the chart account. Returns false, with nothing written, when neither this
// system nor the product knows the tax id.
bool TVornDPLumoReceberLctoCtb::IncluirPessoa(const std::string& inscricaoFormatada, int tipoInscr) {
    auto& con = GetSessao().GetConexao();
    fw::TnUtilPessoa pessoas(con);
    // A person already registered is used as it is; the product's data does not update it.
    if (const auto codigo = pessoas.EncontrarPessoaPorInscrFed(inscricaoFormatada)) {
        FCodigoPessoa = *codigo;
        FNomePessoa =
            fw::TnDMSQLDataSet(con)
                .PegarValorCampo("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = :pCodigo", {Variant(*codigo)})
                .AsString();
        return true;
    }
    const auto it = pessoasLumo_.find(fw::LimparStrToInscricaoFederal(inscricaoFormatada));
    if (it == pessoasLumo_.end()) return false;
    const auto& p = it->second;
    const auto texto = [&](const char* campo) { return TextoLumoReceber(p, campo); };
    fw::DadosPessoa d;
    // at() throws when the column is absent, so the columns read this way must stay in the SELECT
    // of the persons.
    if (const auto ibge = InteiroTextoLumoReceber(p.at("IBGE")))
        if (const auto municipio = fw::TnUtilMunicipio(con).EncontrarMunicipioCodigoRais(*ibge)) {
            d.siglaEstado = municipio->siglaEstado;
            d.codigoMunic = municipio->codigoMunic;
        }
    // The product's own state takes precedence over the one found through the municipality. It
    // must be settled before the state registration is formatted further down, because the mask
    // depends on it.
    if (!texto("SIGLAESTADO").empty()) d.siglaEstado = texto("SIGLAESTADO");
    d.nome = texto("NOMEPESSOA");
    d.tipoInscr = tipoInscr;
    d.inscrFederal = inscricaoFormatada;
    d.suframa = texto("SUFRAMA");
    d.sequencia = InteiroTextoLumoReceber(p.at("SEQUENCIA"));
    d.logradouro = texto("LOGRADPESSOA");
    d.endereco = texto("ENDERECOPESSOA");
    d.numero = InteiroTextoLumoReceber(p.at("NUMENDERPESSOA"));
    d.complemento = texto("COMPLENDERPESSOA");
    d.bairro = texto("BAIRROENDERPESSOA");
    // An empty CEP stays empty: no made-up "00.000-000".
    const auto cep = fw::LimparStrToInteger(texto("CEPENDERPESSOA"));
    // Shorter numbers are filled with zeros on the left: "1310100" becomes "01310100" and then
    // "01.310-100".
    if (!cep.empty()) d.cep = fw::FormatarConteudoMascara(fw::PreencherEsquerda(cep, 8, '0'), "99.999-999");
    d.dddFone = InteiroTextoLumoReceber(p.at("DDDFONE"));
    // Up to 15 digits fit in 64 bits. An empty or longer number leaves the telephone unset.
    if (const auto fone = fw::LimparStrToInteger(texto("NUMEROFONE")); !fone.empty() && fone.size() <= 15)
        d.numeroFone = std::stoll(fone);
    d.produtRural = texto("PRODUTRURAL");
    d.inscrProd = texto("INSCRPROD");
    d.inscrEstad = FormatarInscrEstadual(texto("INSCRESTAD"), d.siglaEstado);
    d.inscrMunic = texto("INSCRMUNIC");
    d.codigoAtivFederal = texto("CODIGOATIVFEDERAL");
    d.email = texto("EMAIL");
    d.paginaInternet = texto("PAGINAINTERNET");
    d.formaDuplicataParcela = InteiroTextoLumoReceber(p.at("FORMADUPLICATAPARCELA"));
    FCodigoPessoa = pessoas.AlterarInserirPessoa(d);
    FNomePessoa = d.nome;
    // The move comes last because it empties d, whose name was still needed on the line above.
    LstPessoaInserida.push_back(std::move(d));
    return true;
}

// Formats a state registration with the mask of its state. Each state's mask is queried once and
// kept, including the empty answer of a state without one, until ValidarLancamentos clears the
// cache.
std::string TVornDPLumoReceberLctoCtb::FormatarInscrEstadual(const std::string& inscricao,
                                                             const std::string& uf) {
    auto it = curInscrEstad.find(uf);
    if (it == curInscrEstad.end()) {
        // Without a state there is nothing to look up, so the mask is empty and the text returns
        // unchanged.
        const auto mascara = uf.empty() ? Variant()
                                        : fw::TnDMSQLDataSet(GetSessao().GetConexao())
                                              .PegarValorCampo("ESTADO", "MASCINSCRESTAD",
                                                               "SIGLAESTADO = :pUF", {Variant(uf)});
        it = curInscrEstad.emplace(uf, mascara.IsNull() ? std::string() : fw::Trim(mascara.AsString())).first;
    }
    const auto digitos = fw::LimparStrToAlphaNumeric(inscricao);
    // A state without a mask keeps the registration as the product has it.
    if (it->second.empty()) return inscricao;
    return fw::CortarUTF8(fw::FormatarConteudoMascara(digitos, it->second), 25);
}

// Reserves one customer and one supplier account for the person in FCodigoPessoa, either shared
// with a related person or the next free numbers. Both must lie within the group's ranges,
// otherwise nothing is inserted and the result is false.
bool TVornDPLumoReceberLctoCtb::ReservarContasPessoa(int tipoInscr, const std::string& inscricaoFormatada) {
    auto& con = GetSessao().GetConexao();
    auto& cfg = FCurCfgContaCliFor;
    const auto opcao = fw::TnDMSQLDataSet(con).PegarValorCampo("OPCAOSISTEMA", "USAMESMACONTACTBMATFIL");
    std::optional<std::pair<std::int64_t, std::int64_t>> mesmas;
    // A formatted CNPJ such as "12.345.678/0001-90" is cut to its first ten characters,
    // "12.345.678", and searched with LIKE; a CPF must match in full. The first match in tax id
    // order is used, and only if it has both accounts.
    if (!opcao.IsNull() && fw::Trim(opcao.AsString()) == "1" && (tipoInscr == 1 || tipoInscr == 2)) {
        // A branch of a company (same CNPJ root) or the same CPF uses the accounts already reserved.
        const auto rs = con.ExecuteQuery(
            fmt::format("SELECT G.CONTACTBCLI, G.CONTACTBFOR FROM GRUPESSOACONTACTB G JOIN PESSOA P ON "
                        "G.CODIGOPESSOA = P.CODIGOPESSOA WHERE P.INSCRFEDERAL {} :pInscricao AND "
                        "G.CODIGOGRUPESSOA = :pGrupo ORDER BY P.INSCRFEDERAL",
                        tipoInscr == 2 ? "LIKE" : "="),
            {Variant(tipoInscr == 2 ? inscricaoFormatada.substr(0, 10) + "%" : inscricaoFormatada),
             Variant(cfg.grupo)});
        if (rs->RecordCount() > 0 && !rs->Valor(0, 0).IsNull() && !rs->Valor(0, 1).IsNull())
            mesmas = std::make_pair(rs->Valor(0, 0).AsInt64(), rs->Valor(0, 1).AsInt64());
    }
    const auto cliente = mesmas ? mesmas->first : cfg.maxCli + 1;
    const auto fornecedor = mesmas ? mesmas->second : cfg.maxFor + 1;
    bool dentro = true;
    // Both ranges are tested before returning, so the user sees both problems in one run. Shared
    // accounts have to pass the same test.
    if (cliente < cfg.cliIni || cliente > cfg.cliFim) {
        Erro(fmt::format(
            "Os intervalos de numeração de Contas Contábeis para Cliente do Grupo Pessoa: {} "
            "estourou, e o cadastro na tabela GRUPESSOACONTACTB será Cancelado !\nAtenção: Verificar "
            "o Cadastro GRUPESSOA !\nPróximo Valor: \"{}\" Intervalo: \"{} - {}\"",
            cfg.grupo, cliente, cfg.cliIni, cfg.cliFim));
        dentro = false;
    }
    if (fornecedor < cfg.forIni || fornecedor > cfg.forFim) {
        Erro(fmt::format(
            "Os intervalos de numeração de contas Contábeis para Fornecedores do Grupo Pessoa:{} "
            "estourou, e o cadastro na tabela GRUPESSOACONTACTB será Cancelado !\nAtenção: Verificar "
            "o Cadastro GRUPESSOA !\nPróximo Valor: \"{}\" Intervalo: \"{} - {}\"",
            cfg.grupo, fornecedor, cfg.forIni, cfg.forFim));
        dentro = false;
    }
    if (!dentro) return false;
    con.ExecuteDirect(
        "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
        "VALUES (:pGrupo, :pPessoa, :pCli, :pFor)",
        {Variant(cfg.grupo), Variant(FCodigoPessoa), Variant(cliente), Variant(fornecedor)});
    // The counters move only when new numbers were taken, and after the insert, so a refused
    // insert does not use them up.
    if (!mesmas) {
        cfg.maxCli = cliente;
        cfg.maxFor = fornecedor;
    }
    // ValidarMovimento looks the person up again right after this call, and later movements of the
    // same person find the reservation here without a query.
    FCurGruPessoaContaCtb[FCodigoPessoa] = {cliente, fornecedor};
    return true;
}

// Adds the reserved account to the company's chart through the chart's own register, described by
// the name left in FNomePessoa. Errors are thrown to ValidarMovimento, which undoes the step and
// refuses the movement.
void TVornDPLumoReceberLctoCtb::InserirContaPlanoEspec(std::int64_t conta, int tipoCliFor) {
    const auto& classif =
        tipoCliFor == 1 ? FCurCfgContaCliFor.classifCliente : FCurCfgContaCliFor.classifFornec;
    // Without a classification the account would have no place in the chart, so it is refused
    // before the register is touched.
    if (classif.empty())
        throw fw::ENError(
            fmt::format("A empresa {} não possui a classificação de contas de {} na configuração "
                        "do plano de contas.",
                        FCodigoEmpresa, tipoCliFor == 1 ? "clientes" : "fornecedores"));
    // Customers' accounts get nature 1 and suppliers' -1.
    const int natureza = tipoCliFor == 1 ? 1 : -1;
    const auto nome = fw::Trim(FNomePessoa);
    // The register is created for the first account and reused for the next ones. The filter "1 =
    // 0" opens it without rows, as it is used just for adding.
    if (!planoEspec_) {
        planoEspec_ = fw::CriarDMNovo("TVornDMPlanoEspec");
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*planoEspec_);
        dm.SetPodeConfigurarVisual(false);
        dm.SetImportacao(true);
        dm.SetVerificaSelecaoManual("");
        dm.FetchRegistros("1 = 0");
    }
    // A cast to a reference throws when the object is of another type, so no null test is needed.
    auto& plano = dynamic_cast<fw::TnDMClientDataSet&>(*planoEspec_);
    auto& ds = plano.CDS();
    try {
        ds.Append();
        // The values are applied by name, and a field the dataset does not have is skipped. The
        // description is cut to 50 before it is stored.
        for (const auto& [campo, valor] : std::vector<std::pair<const char*, Variant>>{
                 {"CODIGOEMPRESA", Variant(FCodigoEmpresa)},
                 {"CONTACTB", Variant(conta)},
                 {"TIPOCONTA", Variant(2)},
                 {"CLASSIFCONTA", Variant(classif)},
                 {"DESCRCONTA", Variant(fw::CortarUTF8(nome, 50))},
                 {"APELIDOCONTA", Variant(MontarApelidoContaLumo(nome))},
                 {"NATURSALDO", Variant(natureza)},
                 {"NATURIMOB", Variant(natureza)},
                 {"TIPOCONTACALC", Variant(1)},
                 {"EMITIRBALANCO", Variant(2)},
                 {"CTRLSALDO", Variant(3)},
                 {"TIPOCOTACAO", Variant(1)},
                 {"COTACAO", Variant(1)},
                 {"CONTAIMOB", Variant("0")},
                 {"TIPOENCARGO", Variant(1)},
                 {"TAXAENCARGO", Variant(0)},
                 {"LIMITEENCARGO", Variant(0)},
                 {"TIPOCONTROLECONTABIL", Variant("LN")},
                 {"AJUSTEVALORPRESENTE", Variant("0")},
                 {"AJUSTEPATRIMONIAL", Variant("0")},
                 {"IMPAIRMENT", Variant("0")}})
            if (auto* f = ds.FindField(campo)) f->SetValue(valor);
        ds.Post();
        plano.Salvar();
        plano.EsvaziarSalvos();
    } catch (...) {
        // A refused account leaves nothing pending for the next one: the register starts afresh.
        planoEspec_.reset();
        throw;
    }
    // Reached only when saving worked. From here on, the next movements see the account as
    // registered and do not try to add it again.
    FCurPlanoEspec[conta] = classif;
}

void TVornDPLumoReceberLctoCtb::ExibirPessoasInseridas() {
    if (LstPessoaInserida.empty()) return;
    std::sort(LstPessoaInserida.begin(), LstPessoaInserida.end(),
              [](const fw::DadosPessoa& a, const fw::DadosPessoa& b) {
                  // Both names are compared in upper case, so the order does not depend on how
                  // they were typed.
                  return fw::MaiusculaBR(a.nome) < fw::MaiusculaBR(b.nome);
              });
    const int no =
        MsgTree(fw::TipoMensagem::Sucesso,
                fmt::format("{} Nova(s) Pessoa(s) Incluídas(s)", LstPessoaInserida.size()), ANoPai);
    for (const auto& p : LstPessoaInserida)
        MsgTree(fw::TipoMensagem::Sucesso, p.inscrFederal + " - " + p.nome, no);
}

// Splits the movements into new entries and changes to entries of an earlier import, and returns
// how many there were in total. It runs inside the company's transaction, so an exception here
// undoes the registrations made during validation as well.
std::int64_t TVornDPLumoReceberLctoCtb::GravarLancamentos(const std::vector<MovimentoLumo>& movimentos) {
    if (movimentos.empty()) return 0;
    auto& con = GetSessao().GetConexao();
    // Only the entries this import created for the establishment, by their origin mark: a typed entry with
    // the same document number is never touched.
    std::map<std::string, std::int64_t> existentes;
    const std::string prefixo = kOrigemLumoReceber;
    const auto rs = con.ExecuteQuery(
        "SELECT CHAVEORIGEM, CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND "
        "CODIGOORIGLCTOCTB = :pOrigem AND CODIGOESTAB = :pEstab AND CHAVEORIGEM LIKE :pPrefixo",
        {Variant(FCodigoEmpresa), Variant(prefixo), Variant(FCodigoEstab), Variant(prefixo + "%")});
    // The prefix is removed to leave the document number: "WL123" is stored under "123", the form
    // in which the movements are looked up below.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        existentes[rs->Valor(i, 0).AsString().substr(prefixo.size())] = rs->Valor(i, 1).AsInt64();
    // New movements go through the posting engine, changed ones through the entry module's edit: either way
    // every entry rule holds. Cash movements are one-sided: their days need not balance.
    TnDMContabilizaContabil motor(GetSessao());
    // The engine reports into a list of its own; its errors are copied to the establishment's node
    // if posting fails.
    fw::TnControleMensagem mensagensMotor;
    motor.SetMsgExibir(true);
    motor.SetMsgLista(&mensagensMotor);
    motor.SetPermitirUnilaterais(true);
    std::vector<const MovimentoLumo*> novos;
    // Provisional key n belongs to position n - 1 of novos. The vector is captured by reference
    // because it is still empty here and is filled in the loop. Its pointers refer to movimentos,
    // which does not change during this method.
    motor.SetNomeLinha([&novos](std::int64_t provisoria) {
        return "Movimento " + novos[static_cast<std::size_t>(provisoria - 1)]->numeroDcto;
    });
    std::vector<integracao::AlteracaoLctoImportado> alteracoes;
    auto& ds = motor.cdsLctoCtb();
    for (const auto& m : movimentos) {
        const Variant historico = m.historico ? Variant(*m.historico) : Variant();
        const Variant complemento = m.complemento.empty() ? Variant() : Variant(m.complemento);
        // A document number already imported becomes an edit of that entry. An empty account,
        // history or complement is passed as null, so values from the earlier import do not
        // linger.
        if (const auto it = existentes.find(m.numeroDcto); it != existentes.end()) {
            alteracoes.push_back({.chave = it->second,
                                  .nome = "Movimento " + m.numeroDcto,
                                  .campos = {{"DATALCTOCTB", Variant(m.data)},
                                             {"CONTACTBDEB", OpcionalLumoReceber(m.contaDeb)},
                                             {"CONTACTBCRED", OpcionalLumoReceber(m.contaCred)},
                                             {"CODIGOHISTCTB", historico},
                                             {"COMPLHIST", complemento},
                                             {"VALORLCTOCTB", Variant(m.valor)}}});
            continue;
        }
        // Added before the key is taken from the size, so the first new movement gets key 1, as
        // the naming function above expects.
        novos.push_back(&m);
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(FCodigoEmpresa));
        ds.FieldByName("ChaveLctoCtb").SetValue(Variant(static_cast<std::int64_t>(novos.size())));
        ds.FieldByName("CodigoEstab").SetValue(Variant(FCodigoEstab));
        ds.FieldByName("CodigoLoteCtb").SetValue(Variant(std::int64_t{0}));
        ds.FieldByName("DataLctoCtb").SetValue(Variant(m.data));
        ds.FieldByName("CodigoOrigLctoCtb").SetValue(Variant(kOrigemLumoReceber));
        // For new entries the unused side is 0, whereas the edit above uses null.
        ds.FieldByName("ContaCtbDeb").SetValue(Variant(m.contaDeb.value_or(0)));
        ds.FieldByName("ContaCtbCred").SetValue(Variant(m.contaCred.value_or(0)));
        ds.FieldByName("CodigoHistCtb").SetValue(historico);
        ds.FieldByName("ComplHist").SetValue(complemento);
        ds.FieldByName("ValorLctoCtb").SetValue(Variant(m.valor));
        // This mark is what the query at the top of the method searches for in the next import.
        ds.FieldByName("ChaveOrigem").SetValue(Variant(prefixo + m.numeroDcto));
        ds.FieldByName("NumeroDcto").SetValue(Variant(m.numeroDcto));
        ds.Post();
    }
    integracao::AlterarLctosImportados(GetSessao(), FCodigoEmpresa, alteracoes);
    try {
        motor.Contabilizar();
    } catch (const std::exception&) {
        // The engine's errors are moved to the visible tree before the exception goes on to
        // ImportarEmpresa, which undoes the company and adds the general message.
        for (const int no : mensagensMotor.Filhos())
            if (const auto& m = mensagensMotor.GetNo(no); m.tipo == fw::TipoMensagem::Erro) Erro(m.texto);
        throw;
    }
    // Counts new and changed movements alike; the refused ones had already left the list.
    return static_cast<std::int64_t>(movimentos.size());
}

// Declaracao() builds the declaration on demand, so this registration works at load time without
// waiting for another static object.
static const fw::RegistrarClasse<TVornDPLumoReceberLctoCtb> regDPLumoReceberLctoCtb{
    "TVornDPLumoReceberLctoCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(TVornDPLumoReceberLctoCtb::Declaracao(), "TVornDPLumoReceberLctoCtb")};

} // namespace vorn
