/*
 * Copies the bank-description rules of one company into other companies, matching accounts by
 * number and description. ValidarDado rejects a bad selection or origin before ExecutarProcesso
 * reads the origin's rules once, ordered by account, and builds the list of destinations.
 * DuplicarPara then takes that shared row set for one destination at a time, loads the
 * destination's chart and rules into maps, and inserts, updates or skips each origin rule in a
 * transaction of its own. The account order of the origin query matters, because the account check
 * is done once per run of equal accounts.
 */
#include "core/bank_reconciliation/VornDPDuplCfgConcBancDefCompl_U.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPDuplCfgConcBancDefCompl = "TVornDPDuplCfgConcBancDefCompl";
// These aliases tie the declared items to the Param() calls below, so a renamed item stays in step
// on both sides.
constexpr const char* kOrigemDPDuplCfgConcBancDefCompl = "pEmpresaOrigem";
constexpr const char* kExistenteDPDuplCfgConcBancDefCompl = "pDadoExistente";
constexpr const char* kDestinoDPDuplCfgConcBancDefCompl = "pEmpresaDestino";

// The destination is the one item not marked as required: left empty, it stands for every company
// the user may work on. The combo starts at "2", so existing rules are replaced unless the user
// picks "1".
const fw::DeclaracaoProcesso kDeclDPDuplCfgConcBancDefCompl{
    .caption = "Duplicar Descrições Bancárias para Conciliação",
    .itens = {{.alias = kOrigemDPDuplCfgConcBancDefCompl,
               .caption = "Empresa Origem",
               .hint = "Informe a empresa origem para buscar as descrições bancárias para conciliação",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = kExistenteDPDuplCfgConcBancDefCompl,
               .caption = "Descrição Existente",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "2",
               .listaValores = "Ignorar=1;Substituir=2"},
              {.alias = kDestinoDPDuplCfgConcBancDefCompl,
               .caption = "Empresa Destino",
               .hint = "Informe as empresas destino para duplicar as descrições bancárias para conciliação",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA"}},
    .menus = {{.categoria = "10 Cadastros\\90 Conciliação Bancária",
               .caption = "Duplicar Descrições Bancárias para Conciliação",
               .ordem = 30}},
};

// Origin columns, in the order the run reads them.
enum ColunaOrigem : std::size_t {
    // The values are column positions of the origin SELECT in ExecutarProcesso, from kConta = 0 to
    // kDescrDeb = 12. A column added or moved there must be added or moved here too, or the rules
    // are read from the wrong fields.
    kConta,
    kClassif,
    kDescrConta,
    kHistorico,
    kAvaliar,
    kComplemento,
    kDescrBanco,
    kPartCred,
    kPartDeb,
    kClassifCred,
    kDescrCred,
    kClassifDeb,
    kDescrDeb
};

// Gives padrao for blank, non-numeric or out-of-range text instead of throwing. std::stoi stops at
// the first character that is not a digit, so "12x" gives 12.
int Inteiro(const std::string& texto, int padrao) {
    try {
        return fw::Trim(texto).empty() ? padrao : std::stoi(fw::Trim(texto));
    } catch (const std::exception&) {
        return padrao;
    }
}

// A null column reads as an empty string, which the chart columns of an unmatched LEFT JOIN need.
std::string Texto(const fw::RowSet& rs, std::size_t linha, std::size_t coluna) {
    return rs.Valor(linha, coluna).IsNull() ? std::string() : rs.Valor(linha, coluna).AsString();
}

// Builds the account label of the messages, for instance "10 - 1.1.01   Banco". When the account
// is not in the origin's chart, the classification and description are simply blank.
std::string DescricaoConta(const fw::RowSet& rs, std::size_t linha, std::size_t conta, std::size_t classif,
                           std::size_t descr) {
    return fmt::format("{} - {}   {}", Texto(rs, linha, conta), Texto(rs, linha, classif),
                       Texto(rs, linha, descr));
}

} // namespace

// " TARIFA Bancária " becomes "tarifa bancaria". The result serves for comparing; what is written
// to the table is the text as it was read.
std::string DescricaoBancariaNormalizada(std::string_view descricao) {
    return fw::Trim(fw::MinusculaBR(fw::LimparAcentuacao(descricao)));
}

TVornDPDuplCfgConcBancDefCompl::TVornDPDuplCfgConcBancDefCompl(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplCfgConcBancDefCompl) {}

void TVornDPDuplCfgConcBancDefCompl::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    try {
        // The parsed result is dropped: the call is made for its exception, which is turned into
        // an error bound to the destination parameter.
        fw::ParseIntervalo(fw::Trim(Param(kDestinoDPDuplCfgConcBancDefCompl).GetAsString()));
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam(kDestinoDPDuplCfgConcBancDefCompl, e.what());
    }
    // Blank or unreadable text becomes 0 here and is refused by the next test, so ExecutarProcesso
    // can read the same parameter again without checking it.
    const int origem = Inteiro(Param(kOrigemDPDuplCfgConcBancDefCompl).GetAsString(), 0);
    if (origem <= 0) throw fw::EnParam(kOrigemDPDuplCfgConcBancDefCompl, "Empresa de origem inválida!");
    if (!GetSessao().EmpresaPermitida(origem)) throw fw::ESemAcessoEmpresa(origem);
}

void TVornDPDuplCfgConcBancDefCompl::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    const int origem = Inteiro(Param(kOrigemDPDuplCfgConcBancDefCompl).GetAsString(), 0);
    // "1" keeps the existing rules; "2", blank or unreadable text replaces them.
    const bool substituir = Inteiro(Param(kExistenteDPDuplCfgConcBancDefCompl).GetAsString(), 2) == 2;
    // The LEFT JOINs keep rules whose account or counterparts are missing from the origin's chart,
    // so they can still be judged and reported. PLANOESPEC is joined three times: for the account
    // itself, the credit counterpart and the debit counterpart. ORDER BY CONTACTB keeps the rules
    // of an account together, which DuplicarPara relies on.
    const auto regras = con.ExecuteQuery(
        "SELECT C.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA, C.CODIGOHISTCTB, C.AVALIARDESCR, "
        "C.CFGCOMPLHISTCTB, "
        "C.DESCRBANCO, C.CONTACTBCPARTCRED, C.CONTACTBCPARTDEB, PC.CLASSIFCONTA, PC.DESCRCONTA, "
        "PD.CLASSIFCONTA, "
        "PD.DESCRCONTA FROM CONCBANCDEFCOMPL C LEFT JOIN PLANOESPEC P ON C.CODIGOEMPRESA = P.CODIGOEMPRESA "
        "AND "
        "C.CONTACTB = P.CONTACTB LEFT JOIN PLANOESPEC PC ON C.CODIGOEMPRESA = PC.CODIGOEMPRESA AND "
        "C.CONTACTBCPARTCRED = PC.CONTACTB LEFT JOIN PLANOESPEC PD ON C.CODIGOEMPRESA = PD.CODIGOEMPRESA AND "
        "C.CONTACTBCPARTDEB = PD.CONTACTB WHERE C.CODIGOEMPRESA = :pEmpresa ORDER BY C.CONTACTB, "
        "C.CODIGOHISTCTB, "
        "C.DESCRBANCO",
        {Variant(origem)});
    if (regras->RecordCount() == 0) {
        Msg(fw::TipoMensagem::Erro, "Não foram encontradas Descrições Bancárias para Empresa Origem!");
        return;
    }
    // The chosen companies (every company when none), and only those the user may work on.
    const auto selecao = fw::Trim(Param(kDestinoDPDuplCfgConcBancDefCompl).GetAsString());
    std::vector<Destino> destinos;
    const auto empresas =
        con.ExecuteQuery("SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA");
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        if (!selecao.empty() && !fw::CheckInInclusion(selecao, empresa)) continue;
        // A company the user has no access to is left out without a message, even when it was
        // chosen by number.
        if (!GetSessao().EmpresaPermitida(empresa)) continue;
        destinos.push_back({empresa, Texto(*empresas, i, 1)});
    }
    // The total is taken after the filtering, so one step per destination brings the progress to
    // its end.
    Progresso().Iniciar(static_cast<std::int64_t>(destinos.size()), "Duplicando Descrições Bancárias...");
    for (const auto& d : destinos) {
        Progresso().Avancar(
            1, fmt::format("Duplicando Descrições Bancárias para Empresa {} - {}", d.empresa, d.nome));
        // An ordinary failure inside one destination's copy is reported there and the loop goes
        // on. A cancellation comes through and ends the loop, while destinations already confirmed
        // keep their new rules.
        DuplicarPara(*regras, d, substituir);
        fw::AtualizarDM("TVornDMConcBancDefCompl", std::to_string(d.empresa));
    }
}

// One destination in one transaction: a failure leaves it as it was and is told under its heading.
void TVornDPDuplCfgConcBancDefCompl::DuplicarPara(const fw::RowSet& origem, const Destino& destino,
                                                  bool substituir) {
    auto& con = GetSessao().GetConexao();
    // The number returned for the heading is passed to the later messages, which places them under
    // this company.
    const int grupo = MsgTree(fw::TipoMensagem::Titulo,
                              fmt::format("Duplicação para Empresa {} - {}", destino.empresa, destino.nome));
    // Destination chart as account number to description, loaded once so that the checks below
    // need no query per rule.
    std::map<std::int64_t, std::string> plano;
    const auto contas =
        con.ExecuteQuery("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa",
                         {Variant(destino.empresa)});
    for (std::size_t i = 0; i < contas->RecordCount(); ++i)
        plano[contas->Valor(i, 0).AsInt64()] = Texto(*contas, i, 1);
    // The destination's rules per account and history: stored text and normalized text.
    std::map<std::pair<std::int64_t, int>, std::vector<std::pair<std::string, std::string>>> existentes;
    const auto atuais = con.ExecuteQuery(
        "SELECT CONTACTB, CODIGOHISTCTB, DESCRBANCO FROM CONCBANCDEFCOMPL WHERE CODIGOEMPRESA = :pEmpresa",
        {Variant(destino.empresa)});
    // Both texts are kept because they have different uses: the normalized one finds the match,
    // the stored one is what the UPDATE must name in its WHERE.
    for (std::size_t i = 0; i < atuais->RecordCount(); ++i)
        existentes[{atuais->Valor(i, 0).AsInt64(), atuais->Valor(i, 1).AsInt()}].emplace_back(
            Texto(*atuais, i, 2), DescricaoBancariaNormalizada(Texto(*atuais, i, 2)));

    // Three answers: no value when the account is missing from the destination's chart or has no
    // description there, false when the description differs, true when it is equal. The comparison
    // is exact, unlike that of bank descriptions: "Caixa" and "CAIXA" do not match. The callers
    // must rule out a null account column first where one can occur.
    const auto contaConfere = [&](std::size_t linha, std::size_t coluna,
                                  std::size_t descr) -> std::optional<bool> {
        const auto achada = plano.find(origem.Valor(linha, coluna).AsInt64());
        if (achada == plano.end() || achada->second.empty()) return std::nullopt;
        return achada->second == Texto(origem, linha, descr);
    };
    try {
        fw::Transacao transacao(con);
        auto inserir = con.Preparar(
            "INSERT INTO CONCBANCDEFCOMPL (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR, "
            "CFGCOMPLHISTCTB, CONTACTBCPARTCRED, CONTACTBCPARTDEB) VALUES (:pEmpresa, :pConta, :pHistorico, "
            ":pDescricao, :pAvaliar, :pComplemento, :pCred, :pDeb)");
        // Empty at the start, so the first rule always counts as a new account and gets checked.
        std::optional<std::int64_t> ultimaConta;
        bool contaValida = false;
        std::optional<std::int64_t> ultimaCred, ultimaDeb;
        bool credValida = true, debValida = true;
        for (std::size_t i = 0; i < origem.RecordCount(); ++i) {
            const auto conta = origem.Valor(i, kConta).AsInt64();
            // Runs once per account thanks to the query's order, so an account with 30 rules gives
            // one message instead of 30.
            if (ultimaConta != conta) {
                ultimaConta = conta;
                const auto confere = contaConfere(i, kConta, kDescrConta);
                // A missing account and a differing one both block the copy; the two messages
                // below tell the user which it was.
                contaValida = confere.value_or(false);
                if (!confere)
                    MsgTree(
                        fw::TipoMensagem::Erro,
                        fmt::format(
                            "Conta {} da Empresa Origem não existe no Plano Específico da Empresa Destino!",
                            DescricaoConta(origem, i, kConta, kClassif, kDescrConta)),
                        grupo);
                else if (!*confere)
                    MsgTree(fw::TipoMensagem::Inconsistencia,
                            fmt::format(
                                "Conta {} da Empresa Origem não correspondente a conta existente no Plano "
                                "Específico da Empresa Destino!",
                                DescricaoConta(origem, i, kConta, kClassif, kDescrConta)),
                            grupo);
            }
            // Without a fitting account none of its rules can be copied. A counterpart that does
            // not fit is milder: the rule is still copied, without that field.
            if (!contaValida) continue;
            const auto validarContrapartida = [&](std::size_t coluna, std::size_t classif, std::size_t descr,
                                                  const char* lado, std::optional<std::int64_t>& ultima,
                                                  bool& valida) {
                // The last verdict is reused while the counterpart repeats, and a null one leaves
                // it untouched. The rows are not ordered by counterpart, so for 5, 7, 5 account 5
                // is checked twice and may be reported twice.
                if (origem.Valor(i, coluna).IsNull() || ultima == origem.Valor(i, coluna).AsInt64()) return;
                ultima = origem.Valor(i, coluna).AsInt64();
                const auto confere = contaConfere(i, coluna, descr);
                valida = confere.value_or(false);
                if (valida) return;
                MsgTree(fw::TipoMensagem::Inconsistencia,
                        fmt::format(
                            "Conta para contrapartida de {} {} da Empresa Origem {} no Plano Específico da "
                            "Empresa Destino, o campo não será preenchido, verifique!",
                            lado, DescricaoConta(origem, i, coluna, classif, descr),
                            confere ? "não correspondente a conta existente" : "não existe"),
                        grupo);
            };
            validarContrapartida(kPartCred, kClassifCred, kDescrCred, "CRED", ultimaCred, credValida);
            validarContrapartida(kPartDeb, kClassifDeb, kDescrDeb, "DEB", ultimaDeb, debValida);
            // The null test is needed beside the flag, because credValida may still hold the
            // verdict of an earlier rule.
            const bool temCred = !origem.Valor(i, kPartCred).IsNull() && credValida;
            const bool temDeb = !origem.Valor(i, kPartDeb).IsNull() && debValida;

            const int historico = origem.Valor(i, kHistorico).AsInt();
            // Creates an empty list for a new pair of account and history. It is taken by
            // reference so that the insert below can add to it.
            auto& daConta = existentes[{conta, historico}];
            const auto normalizada = DescricaoBancariaNormalizada(Texto(origem, i, kDescrBanco));
            const auto achada = std::find_if(daConta.begin(), daConta.end(),
                                             [&](const auto& e) { return e.second == normalizada; });
            if (achada == daConta.end()) {
                inserir->BindTodos({Variant(destino.empresa), Variant(conta), Variant(historico),
                                    origem.Valor(i, kDescrBanco), origem.Valor(i, kAvaliar),
                                    origem.Valor(i, kComplemento),
                                    temCred ? origem.Valor(i, kPartCred) : Variant(),
                                    temDeb ? origem.Valor(i, kPartDeb) : Variant()});
                inserir->Executar();
                // Remembers the new rule, so a later origin rule with the same normalized text
                // finds it. If the origin has "Tarifa" and then "TARIFA" for one account and
                // history, the second updates the inserted row or is skipped, instead of becoming
                // a second row.
                daConta.emplace_back(Texto(origem, i, kDescrBanco), normalizada);
                continue;
            }
            if (!substituir) continue;
            // Only the matched rule; a counterpart that does not fit keeps the destination's.
            std::string campos = "CFGCOMPLHISTCTB = :pComplemento";
            // The values are added in the order the placeholders appear in the statement:
            // complement, optional credit, optional debit, then the four of the WHERE. A new field
            // must be added to both lists at the same place.
            std::vector<Variant> valores{origem.Valor(i, kComplemento)};
            // A counterpart that is null in the origin also leaves the destination's value alone;
            // it does not clear it.
            if (temCred) {
                campos += ", CONTACTBCPARTCRED = :pCred";
                valores.push_back(origem.Valor(i, kPartCred));
            }
            if (temDeb) {
                campos += ", CONTACTBCPARTDEB = :pDeb";
                valores.push_back(origem.Valor(i, kPartDeb));
            }
            // achada->first is the description as the destination stores it. The origin's spelling
            // may differ in accents or case, and the WHERE would then find no row.
            valores.insert(valores.end(), {Variant(destino.empresa), Variant(conta), Variant(historico),
                                           Variant(achada->first)});
            con.ExecuteDirect(
                "UPDATE CONCBANCDEFCOMPL SET " + campos +
                    " WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta AND CODIGOHISTCTB = "
                    ":pHistorico AND DESCRBANCO = :pDescricao",
                valores);
        }
        transacao.Confirmar();
    } catch (const fw::EnOperacaoCancelada&) {
        // Must stand before the general handler, which would otherwise be able to take a
        // cancellation for a failure of this company and let the loop continue.
        throw;
    } catch (const std::exception& e) {
        MsgTree(fw::TipoMensagem::Erro, fw::TextoErroParaUsuario(e), grupo);
        // Returning here skips the success message, and the caller moves on to the next company.
        return;
    }
    MsgTree(fw::TipoMensagem::Sucesso, "Operação concluída!", grupo);
}

// Built when the program loads. It reads the declaration above, which is initialized earlier
// because it is defined earlier in the same source.
static const fw::RegistrarClasse<TVornDPDuplCfgConcBancDefCompl> regDPDuplCfgConcBancDefCompl{
    kClasseDPDuplCfgConcBancDefCompl, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplCfgConcBancDefCompl, kClasseDPDuplCfgConcBancDefCompl)};

} // namespace vorn
