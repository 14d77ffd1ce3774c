#include "core/rural_cash_book/VornDPManutencaoContraparteLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"
#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnUtilPessoa.h"

#include <fmt/format.h>

#include <vector>

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPManutencaoContraparteLCDPR{
    .caption = "Auditoria Manutenção Contraparte LCDPR",
    .itens = {{.alias = "pFiltro", .tipo = fw::TipoItemParam::Oculto, .visivel = false, .salvar = false}},
    .resultados =
        {{.nome = TVornDPManutencaoContraparteLCDPR::kResultado,
          .campos =
              {{.nome = "SEQ", .tipo = fw::TipoCampo::Integer, .caption = "Sequência"},
               {.nome = "SEQCONTRATOEXPLORACAO", .tipo = fw::TipoCampo::Integer},
               {.nome = "CPFCNPJCONTRAPARTE",
                .tipo = fw::TipoCampo::String,
                .tamanho = 14,
                .caption = "CPF/CNPJ"},
               {.nome = "NOMECONTRAPARTE", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Nome"},
               {.nome = "TIPOEXPLORACAO", .tipo = fw::TipoCampo::Integer, .caption = "Tipo Exploração"},
               {.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL"},
               {.nome = "NOMEIMOVEL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 100,
                .caption = "Nome Imóvel"},
               {.nome = "CODIGOPESSOA", .dicionario = "CODIGOPESSOA"},
               {.nome = "PERCCONTRAPARTE",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 5,
                .caption = "Percentual Contraparte (%)"},
               {.nome = "PERCRATEIOCONTRAPARTE",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 5,
                .caption = "Percentual Rateado (%)"},
               {.nome = "TEMALTERACAO", .tipo = fw::TipoCampo::Integer}},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .campoEstilo = "TEMALTERACAO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .menus = {{.categoria = "05 Utilitários\\109 Auditoria",
               .caption = "Auditoria Manutenção Contraparte LCDPR",
               .ordem = 210}},
};

// The apportioned share of a counterparty of the contract, against the shares the contract's other
// counterparties (all but `pessoaPropria`) took, as the database holds them now.
fw::Decimal PercentualRateadoContraparteLCDPR(fw::Conexao& con, std::int64_t imovel, std::int64_t contrato,
                                              const fw::Decimal& percContraparte,
                                              std::int64_t pessoaPropria) {
    fw::TnDMSQLDataSet sql(con);
    const auto explorado =
        sql.PegarValorCampo("CONTRATOEXPLORACAO", "PERCEXPLORACAO",
                            "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato",
                            {fw::Variant(imovel), fw::Variant(contrato)});
    const auto rateado = sql.PegarValorCampo(
        "CONTRATOEXPLORACAODET", "SUM(PERCRATEIOCONTRAPARTE)",
        "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato AND CODIGOPESSOA <> :pPessoa",
        {fw::Variant(imovel), fw::Variant(contrato), fw::Variant(pessoaPropria)});
    return TVornContratoExploracaoFuncoes::CalcularPercentualRateado(
        percContraparte, explorado.IsNull() ? fw::Decimal() : explorado.AsDecimal(),
        rateado.IsNull() ? fw::Decimal() : rateado.AsDecimal());
}

// The establishment that books the property, when it is one: the new counterparty's share is written there.
std::pair<fw::Variant, fw::Variant> EstabImovelContraparteLCDPR(fw::Conexao& con, std::int64_t imovel) {
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOEMPRESA, CODIGOESTAB FROM IMOVELRURALESTAB WHERE CODIGOIMOVEL = "
                        ":pImovel ORDER BY CODIGOEMPRESA, CODIGOESTAB",
                        {fw::Variant(imovel)});
    if (rs->RecordCount() != 1) return {};
    return {rs->Valor(0, 0), rs->Valor(0, 1)};
}

// No contract's shares go above 100 %: what is above it would be booked from nothing.
void ChecarPercentuaisContraparteLCDPR(fw::TnDMSQLDataSet& sql, std::int64_t imovel, std::int64_t contrato,
                                       std::int64_t pessoa, const fw::Decimal& perc,
                                       const fw::Decimal& rateado, std::int64_t seq) {
    const auto outras = sql.PegarValoresCampo(
        "CONTRATOEXPLORACAODET", "SUM(PERCCONTRAPARTE), SUM(PERCRATEIOCONTRAPARTE)",
        "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato AND CODIGOPESSOA <> :pPessoa",
        {fw::Variant(imovel), fw::Variant(contrato), fw::Variant(pessoa)});
    const auto soma = [&outras](std::size_t i) {
        return outras.empty() || outras[i].IsNull() ? fw::Decimal() : outras[i].AsDecimal();
    };
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(fw::RoundValor(soma(0) + perc)) ||
        TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(fw::RoundValor(soma(1) + rateado)))
        throw fw::EnField("PERCRATEIOCONTRAPARTE",
                          fmt::format("Contraparte da sequência {}: {}; o contrato {} do imóvel {} já tem "
                                      "{} % rateado e esta contraparte levaria {} %.",
                                      seq, msg::VornSPercentualExcede100, contrato, imovel,
                                      fw::RoundValor(soma(1)).Rescale(2).ToStringBR(),
                                      fw::RoundValor(rateado).Rescale(2).ToStringBR()));
}

struct LinhaMarcadaContraparteLCDPR {
    std::int64_t seq = 0;
    std::int64_t pessoa = 0;
};

} // namespace

TVornDPManutencaoContraparteLCDPR::TVornDPManutencaoContraparteLCDPR(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPManutencaoContraparteLCDPR) {
    CriarTab("tabContraparte", "Dados Contraparte");
    SetActionGravar(true);
    SetActionCancelar(true);
    auto& registrar =
        AddAction("ActcxGridDblClick", "Cadastrar Pessoa", [this](fw::TnAction&) { RegistrarPessoa(); });
    registrar.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("ActcxGridDblClick");
    auto& grade = Grade();
    for (const char* nome :
         {"SEQ", "SEQCONTRATOEXPLORACAO", "CPFCNPJCONTRAPARTE", "NOMECONTRAPARTE", "TIPOEXPLORACAO",
          "CODIGOIMOVEL", "NOMEIMOVEL", "PERCCONTRAPARTE", "PERCRATEIOCONTRAPARTE"})
        grade.FieldByName(nome).SetReadOnly(true);
    grade.FieldByName("SEQCONTRATOEXPLORACAO").SetVisible(false);
    grade.FieldByName("TEMALTERACAO").SetVisible(false);
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (carregando_) return;
        ds.FieldByName("TEMALTERACAO").SetValue(fw::Variant(1));
        SetTemAlteracao(true);
    });
}

void TVornDPManutencaoContraparteLCDPR::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    CarregarContrapartes();
    SetTemAlteracao(false);
}

void TVornDPManutencaoContraparteLCDPR::CarregarContrapartes() {
    std::string sql =
        "SELECT A.SEQ, A.SEQCONTRATOEXPLORACAO, A.CODIGOIMOVEL, I.NOMEIMOVEL, A.CPFCNPJCONTRAPARTE, "
        "A.NOMECONTRAPARTE, A.PERCCONTRAPARTE, C.TIPOEXPLORACAO FROM AUDITORIACONTRAPARTELCDPR A "
        "JOIN IMOVEL I ON I.CODIGOIMOVEL = A.CODIGOIMOVEL JOIN CONTRATOEXPLORACAO C ON "
        "C.CODIGOIMOVEL = A.CODIGOIMOVEL AND C.SEQCONTRATOEXPLORACAO = A.SEQCONTRATOEXPLORACAO";
    fw::Valores valores;
    const auto filtro = fw::Trim(Param("pFiltro").GetAsString());
    if (!filtro.empty()) {
        sql += " WHERE A.CPFCNPJCONTRAPARTE = :pCpfCnpj";
        valores.push_back(fw::Variant(filtro));
    }
    sql += " ORDER BY A.SEQ";
    auto& con = GetSessao().GetConexao();
    const auto rs = fw::ExecutarSQL(con, sql, valores);
    auto& grade = Grade();
    carregando_ = true;
    try {
        grade.EmptyDataSet();
        for (const auto& l : rs->Linhas()) {
            grade.Append();
            const char* nomes[] = {"SEQ",
                                   "SEQCONTRATOEXPLORACAO",
                                   "CODIGOIMOVEL",
                                   "NOMEIMOVEL",
                                   "CPFCNPJCONTRAPARTE",
                                   "NOMECONTRAPARTE",
                                   "PERCCONTRAPARTE",
                                   "TIPOEXPLORACAO"};
            for (std::size_t i = 0; i < std::size(nomes); ++i)
                fw::GravarAutomatico(grade.FieldByName(nomes[i]), l[i]);
            const auto perc = l[6].IsNull() ? fw::Decimal() : l[6].AsDecimal();
            fw::GravarAutomatico(
                grade.FieldByName("PERCRATEIOCONTRAPARTE"),
                fw::Variant(PercentualRateadoContraparteLCDPR(con, l[2].AsInt64(), l[1].AsInt64(), perc, 0)));
            grade.FieldByName("TEMALTERACAO").SetValue(fw::Variant(0));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
}

void TVornDPManutencaoContraparteLCDPR::RegistrarPessoa() {
    auto& grade = Grade();
    if (grade.RecordCount() == 0) return;
    if (grade.EmEdicao()) grade.Post();
    const auto cpfCnpj = fw::LimparStrToInscricaoFederal(grade.FieldByName("CPFCNPJCONTRAPARTE").AsString());
    const auto nome = fw::Trim(grade.FieldByName("NOMECONTRAPARTE").AsString());
    const int tipo = cpfCnpj.size() > 13 && fw::ValidarCNPJ(cpfCnpj) ? 2 : 1;
    fw::TnUtilPessoa pessoas(GetSessao().GetConexao());
    auto pessoa = cpfCnpj.empty() ? std::nullopt : pessoas.EncontrarPessoaPorInscrFed(cpfCnpj);
    if (!pessoa) {
        if (fw::nMessageDlg(fmt::format("Cadastrar {} \"{}\" ({}) como pessoa?",
                                        tipo == 2 ? "a pessoa jurídica" : "a pessoa física", nome,
                                        fw::FormatarInscrFederal(cpfCnpj)),
                            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                            "ManutencaoContraparteLCDPRPessoa") != 0)
            return;
        pessoa = pessoas.AlterarInserirPessoa({.nome = nome, .tipoInscr = tipo, .inscrFederal = cpfCnpj});
    }
    const auto posicao = grade.FieldByName("SEQ").Value();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (fw::LimparStrToInscricaoFederal(grade.FieldByName("CPFCNPJCONTRAPARTE").AsString()) != cpfCnpj)
            continue;
        grade.Edit();
        grade.FieldByName("CODIGOPESSOA").SetValue(fw::Variant(*pessoa));
        grade.Post();
    }
    grade.Locate("SEQ", {posicao});
}

void TVornDPManutencaoContraparteLCDPR::GravarAlteracoes() {
    if (!pTeveAlteracao()) return;
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    try {
        GravarLinhas();
    } catch (const fw::EBancoDados& e) {
        fw::Log::Erro("Manutenção das contrapartes do LCDPR: {}", e.what());
        MsgTree(fw::TipoMensagem::Erro, "Nenhuma alteração foi salva: o banco de dados recusou a gravação.");
        throw fw::ENError("Nenhuma alteração foi salva: o banco de dados recusou a gravação.");
    }
    SetTemAlteracao(false);
    MsgTree(fw::TipoMensagem::Sucesso, "Gravado com sucesso!");
    // A share without company books nowhere: say which ones still need it.
    for (const auto seq : semEstab_)
        MsgTree(fw::TipoMensagem::Aviso,
                fmt::format("Contraparte da sequência {}: o imóvel não tem uma única filial relacionada; "
                            "informe a empresa e a filial da contraparte no contrato de exploração.",
                            seq));
    CarregarContrapartes();
}

// Every marked row is checked and its share and detail number read from the database inside the one
// transaction, after the rows before it were written: two new counterparties of one contract get distinct
// numbers and shares that add up.
void TVornDPManutencaoContraparteLCDPR::GravarLinhas() {
    auto& grade = Grade();
    semEstab_.clear();
    std::vector<LinhaMarcadaContraparteLCDPR> marcadas;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("TEMALTERACAO").AsInt64() != 1) continue;
        const auto& pessoa = grade.FieldByName("CODIGOPESSOA");
        if (pessoa.IsNull() || pessoa.AsInt64() == 0)
            throw fw::EnField("CODIGOPESSOA", fmt::format("Informe a pessoa da contraparte da sequência {}.",
                                                          grade.FieldByName("SEQ").AsInt64()));
        marcadas.push_back({grade.FieldByName("SEQ").AsInt64(), pessoa.AsInt64()});
    }
    auto& con = GetSessao().GetConexao();
    fw::TnDMSQLDataSet sql(con);
    fw::Transacao transacao(con);
    for (const auto& m : marcadas) {
        const auto linha = fw::ExecutarSQL(con,
                                           "SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, PERCCONTRAPARTE FROM "
                                           "AUDITORIACONTRAPARTELCDPR WHERE SEQ = :pSeq",
                                           {fw::Variant(m.seq)});
        if (linha->RecordCount() == 0)
            throw fw::ENError(fmt::format("A contraparte da sequência {} não está mais pendente.", m.seq));
        const auto imovel = linha->Valor(0, 0).AsInt64();
        const auto contrato = linha->Valor(0, 1).AsInt64();
        const auto perc = linha->Valor(0, 2).IsNull() ? fw::Decimal() : linha->Valor(0, 2).AsDecimal();
        if (!sql.PegarTemRegistro("PESSOA", "CODIGOPESSOA", "CODIGOPESSOA = :pPessoa",
                                  {fw::Variant(m.pessoa)}))
            throw fw::EnField("CODIGOPESSOA", fmt::format("Pessoa {} não cadastrada.", m.pessoa));
        const fw::Valores chave{fw::Variant(m.pessoa), fw::Variant(imovel), fw::Variant(contrato)};
        constexpr const char* kCondicao =
            "CODIGOPESSOA = :pPessoa AND CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato";
        const auto existente =
            sql.PegarValoresCampo("CONTRATOEXPLORACAODET", "SEQ, CODIGOEMPRESA", kCondicao, chave);
        if (!existente.empty() && !existente[1].IsNull()) GetSessao().ExigirEmpresa(existente[1].AsInt64());
        const auto rateado = PercentualRateadoContraparteLCDPR(con, imovel, contrato, perc, m.pessoa);
        ChecarPercentuaisContraparteLCDPR(sql, imovel, contrato, m.pessoa, perc, rateado, m.seq);
        if (!existente.empty()) {
            fw::ExecutarSQLDireto(
                con,
                "UPDATE CONTRATOEXPLORACAODET SET PERCRATEIOCONTRAPARTE = :pRateado WHERE "
                "CODIGOPESSOA = :pPessoa AND CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = "
                ":pContrato",
                {fw::Variant(rateado), chave[0], chave[1], chave[2]});
        } else {
            const auto seq =
                sql.PegarProximoCodigo("CONTRATOEXPLORACAODET", "SEQ",
                                       "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato", 0, 1,
                                       {fw::Variant(imovel), fw::Variant(contrato)});
            const auto [empresa, estab] = EstabImovelContraparteLCDPR(con, imovel);
            if (!empresa.IsNull()) GetSessao().ExigirEmpresa(empresa.AsInt64());
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, "
                "CODIGOPESSOA, CODIGOEMPRESA, CODIGOESTAB, PERCRATEIOCONTRAPARTE, PERCCONTRAPARTE) VALUES "
                "(:pImovel, :pContrato, :pSeq, :pPessoa, :pEmpresa, :pEstab, :pRateado, :pPerc)",
                {fw::Variant(imovel), fw::Variant(contrato), fw::Variant(seq), fw::Variant(m.pessoa), empresa,
                 estab, fw::Variant(rateado), fw::Variant(perc)});
            if (empresa.IsNull()) semEstab_.push_back(m.seq);
        }
        fw::ExecutarSQLDireto(con, "DELETE FROM AUDITORIACONTRAPARTELCDPR WHERE SEQ = :pSeq",
                              {fw::Variant(m.seq)});
    }
    transacao.Confirmar();
}

void TVornDPManutencaoContraparteLCDPR::CancelarAlteracoes() {
    CarregarContrapartes();
    SetTemAlteracao(false);
}

bool TVornDPManutencaoContraparteLCDPR::PodeFechar() {
    if (!pTeveAlteracao()) return true;
    switch (fw::nMessageDlg(fw::kPerguntaAlteracoesPendentes, fw::TipoDialogo::Confirmacao,
                            {"Sim", "Não", "Cancelar"}, "ManutencaoContraparteLCDPRFechar")) {
    case 0:
        GravarAlteracoes();
        return !pTeveAlteracao();
    case 1:
        return true;
    default:
        return false;
    }
}

void TVornDPManutencaoContraparteLCDPR::actGravarExecute() {
    GravarAlteracoes();
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPManutencaoContraparteLCDPR::actCancelarExecute() {
    CancelarAlteracoes();
    TnDMPowerParamTab::actCancelarExecute();
}

static const fw::RegistrarClasse<TVornDPManutencaoContraparteLCDPR> regDPManutencaoContraparteLCDPR{
    "TVornDPManutencaoContraparteLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPManutencaoContraparteLCDPR, "TVornDPManutencaoContraparteLCDPR")};

} // namespace vorn
