// The rules of a new journal entry against the roads that post new entries through the entry module, each
// case on a fresh database (SQLite and, with VORN_TEST_DB, PostgreSQL): a closed period, a synthetic
// account, an establishment that does not exist, a company the user may not see and a limited user outside
// the posting window. Each run posts a sound entry and then the one that breaks the rule: the refusal names
// the line or the entry (the closing and the exchange variation, the company they could not post), and
// nothing of the run is written (a road that posts source row by source row keeps the rows before the
// refused one, as its users expect, and nothing of the refused row). The layout import, the FPA and Logix
// integrations, the closing and the exchange variation run as processes; the roads that hand their rows to a
// shared writer (the ECD import the posting engine, the loans the accounting-table poster, the statement
// entries and the card-data conference the statement lines' entry module) are run through that writer as
// they fill it.

#include "entries/journal/LancadorTabelaContabil.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "entry_views/ledger_processes/tests/AmbienteRegrasLctoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;
using teste_regras_lcto::AmbienteRegrasData;
using teste_regras_lcto::LinhaRegrasLcto;

// The texts of a message list and of its children, one a line.
std::string TextosCaminhosImportacao(const fw::TnControleMensagem& mensagens) {
    return mensagens.ParaTexto();
}

// Each road posts the lines in order and answers what refused them ("" when every line was taken).

// The layout import (TVornDPImportarContabil) without errors allowed.
std::string PelaImportacao(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    return a.ImportarLinhas(linhas);
}

// The posting engine (TnDMContabilizaContabil), as the ECD import's writer and the FPA and Logix
// integrations fill it, inside the caller's transaction.
std::string PeloMotor(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    fw::TnControleMensagem mensagens;
    TnDMContabilizaContabil motor(a.sessao);
    motor.SetMsgExibir(true);
    motor.SetMsgTreeLista(&mensagens);
    auto& lctos = motor.cdsLctoCtb();
    std::int64_t chave = 0;
    for (const auto& l : linhas) {
        lctos.Append();
        lctos.FieldByName("CodigoEmpresa").SetValue(Variant(1));
        lctos.FieldByName("ChaveLctoCtb").SetValue(Variant(++chave));
        lctos.FieldByName("CodigoEstab").SetValue(Variant(l.estab));
        lctos.FieldByName("DataLctoCtb").SetValue(Variant(l.data));
        lctos.FieldByName("ContaCtbDeb").SetValue(Variant(l.deb));
        lctos.FieldByName("ContaCtbCred").SetValue(Variant(l.cred));
        lctos.FieldByName("CodigoHistCtb").SetValue(Variant(1));
        lctos.FieldByName("ValorLctoCtb").SetValue(Variant(fw::Decimal::Parse("50.00")));
        lctos.Post();
    }
    fw::Transacao t(a.con);
    try {
        motor.Contabilizar();
    } catch (const fw::ENError& e) {
        // As its callers do: the refusal undoes the caller's transaction.
        t.Desfazer();
        return std::string(e.what()) + "\n" + TextosCaminhosImportacao(mensagens);
    }
    t.Confirmar();
    return {};
}

// The accounting-table poster (LancadorTabelaContabil), as the loans' postings run it: one source row a line,
// in bulk, each failing row reported and the run going on.
std::string PeloLancador(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    std::string recusas;
    fw::Transacao t(a.con);
    LancadorTabelaContabil lancador(a.sessao, "RegrasLctoCtbCaminhosImportacao");
    lancador.SaldosEmLote(linhas.size());
    int numero = 0;
    for (const auto& l : linhas) {
        ++numero;
        OrigemLancamento origem{.empresa = 1,
                                .estab = l.estab,
                                .data = l.data,
                                .chaveOrigem = fmt::format("T_{}", numero),
                                .codigoOrigem = "",
                                .linhas = {{.contaDebito = l.deb,
                                            .contaCredito = l.cred,
                                            .historico = Variant(1),
                                            .valor = fw::Decimal::Parse("50.00")}}};
        try {
            lancador.Lancar(origem, [](const std::vector<std::int64_t>&) {});
        } catch (const fw::EnField& e) {
            recusas += fmt::format("{}linha {}: {} (campo {})", recusas.empty() ? "" : "\n", numero, e.what(),
                                   e.Campo());
        } catch (const fw::ENError& e) {
            recusas += fmt::format("{}linha {}: {}", recusas.empty() ? "" : "\n", numero, e.what());
        }
    }
    lancador.Concluir();
    t.Confirmar();
    return recusas;
}

// Appends the lines to a posting run's entry module and saves them with `gravar`, in one transaction: the
// first refused line, and nothing written.
std::string AnexarAoModuloCaminhosImportacao(AmbienteRegrasData& a, fw::TnDMClientDataSet& dm,
                                             const std::vector<LinhaRegrasLcto>& linhas,
                                             const std::function<void()>& gravar) {
    auto& ds = dm.CDS();
    std::string recusa;
    int numero = 0;
    fw::Transacao t(a.con);
    try {
        for (const auto& l : linhas) {
            ++numero;
            ds.Append();
            ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
            ds.FieldByName("CHAVELCTOCTB").SetValue(Variant(static_cast<long long>(100 + numero)));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(l.estab));
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(l.data));
            ds.FieldByName("CONTACTBDEB").SetValue(Variant(l.deb));
            ds.FieldByName("CONTACTBCRED").SetValue(Variant(l.cred));
            ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal::Parse("50.00")));
            ds.FieldByName("TIPOLANCAMENTO").SetValue(Variant("LN"));
            ds.Post();
        }
        gravar();
    } catch (const fw::EnField& e) {
        recusa = fmt::format("linha {}: {} (campo {})", numero, e.what(), e.Campo());
    } catch (const fw::ENError& e) {
        recusa = fmt::format("linha {}: {}", numero, e.what());
    }
    if (!recusa.empty()) {
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        t.Desfazer();
    } else {
        t.Confirmar();
    }
    return recusa;
}

// The entry module of a posting run (PrepararModuloLctoParaLancar), as the exchange-variation run appends
// its entries one by one and saves them together.
std::string PeloModuloDeLancamento(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    auto& dm =
        PrepararModuloLctoParaLancar(fw::PegarNomeClasseLctoCtb(true), "RegrasLctoCtbCaminhosImportacao");
    const auto recusa =
        AnexarAoModuloCaminhosImportacao(a, dm, linhas, [&dm] { dm.Provider().ApplyUpdates(dm.CDS(), 0); });
    fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), "RegrasLctoCtbCaminhosImportacao");
    return recusa;
}

// The entry module of the runs that make entries from statement lines (ModuloLctoConciliacaoBancaria), as the
// statement entry generation and the card-data conference fill and save it.
std::string PeloModuloDeConciliacao(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    ModuloLctoConciliacaoBancaria modulo(a.sessao, "RegrasLctoCtbCaminhosImportacao");
    return AnexarAoModuloCaminhosImportacao(a, modulo.Modulo(), linhas, [&modulo] { modulo.Gravar(); });
}

// The year-end closing (TVornDPZeramentoLctoCtb) of group 3 against a counterpart: the sound line is a sale
// of March, stored; the second line gives the closing its base date, its establishment and its counterpart
// account. The closing posts all of its entries or none.
std::string PeloZeramento(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    const auto& l = linhas.back();
    a.con.ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, 2, "
        "1, '2', 'Passivo'), (1, 23, 1, '2.3', 'Resultado'), (1, 232, 2, '2.3.02', 'Lucros'), (1, 233, 2, "
        "'2.3.03', 'Prejuízos'), (1, 3, 1, '3', 'Receitas'), (1, 31, 2, '3.01', 'Vendas')");
    a.con.ExecuteDirect("UPDATE PLANOESPEC SET TIPOCONTROLECONTABIL = 'LN' WHERE CODIGOEMPRESA = 1");
    a.con.ExecuteDirect("DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1");
    a.con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                        "NATURGRUPO4) VALUES (1, 1, -1, -1, 1)");
    a.con.ExecuteDirect("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, TIPOCONTA, CONTACTB, CODIGOHISTCTBDEB, "
                        "CODIGOHISTCTBCRED) VALUES (1, 1, 232, 1, 1), (1, 2, 233, 1, 1)");
    fw::ExecutarSQLDireto(
        a.con,
        "INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, TIPOLCTOCTB, CONTACTBCONPART, "
        "CODIGOHISTCTBCONPART, COMPLHISTCONPART, CODIGOHISTCTBCONREST, COMPLHISTCONREST, "
        "ZERAGRUPO3, ZERAGRUPO4, GERALCTOAUTO) VALUES (1, '2', :pConta, 1, 'Contrapartida', 1, "
        "'Conta', '1', '0', '0')",
        {Variant(l.deb)});
    fw::ExecutarSQLDireto(
        a.con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, 2, 1, :pData, 11, "
        "31, 50, 'LN', 1)",
        {Variant(linhas.front().data)});
    a.dialogos->Responder("ZeramentoLctoCtbConfirmar", 0);
    return a.RodarProcesso("TVornDPZeramentoLctoCtb", {{"pDataBase", l.data.ToString()},
                                                       {"pCodigoEmpresa", "1"},
                                                       {"pCodigoEstab", std::to_string(l.estab)},
                                                       {"pComplHistCtb", "2024"},
                                                       {"pTipoSaldoCtb", "0"},
                                                       {"pMoedaFuncional", "0"}});
}

// The exchange-variation run (TVornDPLancamentoVariacaoCambial) of establishment 1, which keeps currency 47:
// the sound line is a purchase of March in that currency, stored, whose account 11 loses at the rate of the
// run; the second line gives the run its base date, its establishment and its gain and loss accounts (the
// line's debit when that is the synthetic title, 30 and 31 otherwise).
std::string PelaVariacaoCambial(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    const auto& l = linhas.back();
    const auto exec = [&a](std::string_view sql, const fw::Valores& v = {}) {
        fw::ExecutarSQLDireto(a.con, sql, v);
    };
    exec("DELETE FROM MOEDA WHERE CODIGOMOEDA = 47");
    exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (47, 'Moeda', 1)");
    exec("DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, MASCGRUPO1, "
         "MASCGRUPO2, MASCGRUPO3) VALUES (1, 1, -1, -1, '9.99', '9.99', '9.99')");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
         "3, 1, "
         "'3', 'Resultado'), (1, 30, 2, '3.01', 'Ganho'), (1, 31, 2, '3.02', 'Perda')");
    exec("UPDATE PLANOESPEC SET TIPOCONTROLECONTABIL = 'LN', TIPOCOTACAO = 1, COTACAO = 1 WHERE "
         "CODIGOEMPRESA = 1");
    exec("UPDATE PLANOESPEC SET TIPOCOTACAO = 2, COTACAO = 3 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 11");
    exec("INSERT INTO CFGVARIACAOCAMBIALESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, "
         "CONTACTBCRED, "
         "CODIGOHISTCRED) VALUES (1, 11, :pPerda, 1, :pGanho, 1)",
         {Variant(l.deb == 10 ? 10 : 31), Variant(l.deb == 10 ? 10 : 30)});
    exec("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, DATAINICIAL) VALUES (1, "
         "1, 47, "
         "'2024-01-01')");
    exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, VALORLCTOMOEDA, CODIGOMOEDA, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, 500, 1, "
         ":pData, "
         "11, 12, 50, 10, 47, 'LN', 1)",
         {Variant(linhas.front().data)});
    auto dm = fw::CriarDMNovo("TVornDPLancamentoVariacaoCambial");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    try {
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoFilial", std::to_string(l.estab)},
                         {"pCodigoMoeda", "47"},
                         {"pDataBase", l.data.ToString()},
                         {"pCotacaoCompra", "5,5"},
                         {"pCotacaoVenda", "5,5"},
                         {"pComplemento", "Variação"}});
        p.Executar();
    } catch (const fw::EnParam& e) {
        return e.Item() + ": " + e.what();
    } catch (const fw::ENError& e) {
        return std::string("-: ") + e.what();
    }
    const auto& tree = p.ControleMensagem();
    return tree.TemErro() ? std::string("-: ") + tree.ParaTexto() : std::string();
}

// Runs an integration process on files it reads from the data folder; its error and, when it failed, its
// messages.
std::string
RodarIntegracaoCaminhosImportacao(AmbienteRegrasData& a, const char* classe,
                                  const std::vector<std::pair<std::string, std::string>>& arquivos,
                                  const std::vector<std::pair<std::string, std::string>>& params) {
    const auto anterior = fw::PegarPastaDados();
    fw::DefinirPastaDados(a.banco.Pasta());
    for (const auto& [nome, conteudo] : arquivos)
        std::ofstream(a.banco.Pasta() / nome, std::ios::binary) << conteudo;
    auto dm = fw::CriarDMNovo(classe);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    for (const auto& [alias, valor] : params)
        p.Param(alias).SetValue(valor);
    std::string erro;
    try {
        p.Executar();
    } catch (const std::exception& e) {
        erro = std::string("-: ") + e.what() + "\n";
    }
    fw::DefinirPastaDados(anterior);
    const auto& mensagens = p.GetMsgTreeLista();
    return erro + (mensagens.TemErro() ? mensagens.ParaTexto() : std::string());
}

// The FPA integration (TVornDPIntegracaoFPA) of a file of one line an entry: it posts the company's lines
// through the posting engine, all or nothing.
std::string PelaIntegracaoFPA(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    std::string arquivo;
    for (const auto& l : linhas)
        arquivo += fmt::format("{},{},{},{},50.00,1,Folha\n", l.estab, l.data.ToString(), l.deb, l.cred);
    return RodarIntegracaoCaminhosImportacao(a, "TVornDPIntegracaoFPA", {{"integracao.fpa", arquivo}},
                                             {{"pArquivo", "integracao.fpa"},
                                              {"pFormatoArquivo", "1"},
                                              {"pCodigoEmpresa", "1"},
                                              {"pCodigoEstab", "1"},
                                              {"pCodigoOrigLctoCtb", "FP"}});
}

// The Logix integration (TVornDPIntegracaoLogix) of a file of one-sided lines, a debit and a credit line an
// entry, for the establishment of the run (the second line's): through the posting engine, all or nothing.
std::string PelaIntegracaoLogix(AmbienteRegrasData& a, const std::vector<LinhaRegrasLcto>& linhas) {
    std::string arquivo;
    int numero = 0;
    for (const auto& l : linhas) {
        ++numero;
        for (const auto& [conta, lado] : {std::pair{l.deb, 'D'}, std::pair{l.cred, 'C'}})
            arquivo += fmt::format("1|CON|202402|1|10|{}|{}|{}|50.00|0|1|{}|N|0|N|ADMIN|1|0|0|0|0\n", numero,
                                   conta, l.data.ToString(), lado);
    }
    return RodarIntegracaoCaminhosImportacao(a, "TVornDPIntegracaoLogix",
                                             {{"logix.txt", arquivo}, {"logix_hist.txt", ""}},
                                             {{"pArquivo", "logix.txt"},
                                              {"pArquivoHist", "logix_hist.txt"},
                                              {"pCodigoEmpresa", "1"},
                                              {"pCodigoEstab", std::to_string(linhas.back().estab)}});
}

enum class CaminhoImportacao {
    Importacao,
    Motor,
    Lancador,
    Modulo,
    Conciliacao,
    Zeramento,
    Variacao,
    FPA,
    Logix
};

struct CaminhoRegrasImportacao {
    CaminhoImportacao caminho;
    const char* nome;
    std::function<std::string(AmbienteRegrasData&, const std::vector<LinhaRegrasLcto>&)> lancar;
    // The run keeps what it posted before the refused source row.
    bool porLinha = false;
    // Entries the road stores before its run (the closing's sales), and those a run within every rule posts.
    int preparadas = 0;
    int lancadas = 2;
};

const CaminhoRegrasImportacao kCaminhosRegrasImportacao[] = {
    {CaminhoImportacao::Importacao, "layout import", PelaImportacao},
    {CaminhoImportacao::Motor, "posting engine (ECD import; FPA and Logix fill it)", PeloMotor},
    {CaminhoImportacao::Lancador, "accounting-table poster (loans)", PeloLancador, true},
    {CaminhoImportacao::Modulo, "posting run's entry module (exchange variation)", PeloModuloDeLancamento},
    {CaminhoImportacao::Conciliacao,
     "statement lines' entry module (statement entries, card-data conference)", PeloModuloDeConciliacao},
    {CaminhoImportacao::Zeramento, "year-end closing", PeloZeramento, false, 1, 1},
    {CaminhoImportacao::Variacao, "exchange variation", PelaVariacaoCambial, false, 1, 1},
    {CaminhoImportacao::FPA, "FPA integration", PelaIntegracaoFPA},
    // Each side of a line is an entry of its own.
    {CaminhoImportacao::Logix, "Logix integration", PelaIntegracaoLogix, false, 0, 4},
};

struct RegraImportacao {
    const char* nome;
    std::function<void(AmbienteRegrasData&)> preparar;
    // The line that breaks the rule, posted after a sound one.
    LinhaRegrasLcto linha;
    // The refusal and the field it is on.
    std::string texto;
    std::string campo;
    // The rule refuses the sound line too.
    bool todas = false;
    // Roads that answer otherwise, with their whole answer.
    std::vector<std::pair<CaminhoImportacao, std::string>> excecoes = {};
    // Roads the rule does not apply to, with why.
    std::vector<std::pair<CaminhoImportacao, const char*>> naoSeAplica = {};
};

// How each road names what it refused.
std::string RecusaEsperadaCaminhosImportacao(CaminhoImportacao caminho, const RegraImportacao& regra) {
    for (const auto& [c, resposta] : regra.excecoes)
        if (c == caminho) return resposta;
    const auto linha = [&](int n) {
        return fmt::format("linha {}: {}{}", n, regra.texto,
                           regra.campo.empty() ? "" : fmt::format(" (campo {})", regra.campo));
    };
    switch (caminho) {
    case CaminhoImportacao::Importacao:
    case CaminhoImportacao::Modulo:
    case CaminhoImportacao::Conciliacao:
        // The run stops at the first refused line.
        return linha(regra.todas ? 1 : 2);
    case CaminhoImportacao::Lancador:
        return regra.todas ? linha(1) + "\n" + linha(2) : linha(2);
    case CaminhoImportacao::Zeramento:
    case CaminhoImportacao::Variacao:
    case CaminhoImportacao::FPA:
    case CaminhoImportacao::Logix:
        // The processes' whole answers are each rule's exceptions.
        break;
    case CaminhoImportacao::Motor: {
        std::string texto = fmt::format("Problemas encontrados: {}\n", regra.todas ? 2 : 1);
        for (int n = regra.todas ? 1 : 2; n <= 2; ++n)
            texto += fmt::format("[ERRO] Lançamento {} da empresa 1: {}\n", n, regra.texto);
        return texto;
    }
    }
    return {};
}

TEST(RegrasLctoCtbCaminhosImportacaoTest, CadaRegraEmCadaCaminhoDeLancamentoNovo) {
    const auto nada = [](AmbienteRegrasData&) {};
    // The closing names the company and the kind of balance it could not close.
    const auto zeramento = [](std::string_view tipo, std::string_view texto) {
        return fmt::format(
            "-: [OK] Empresa: 0001 - Exatta Assessoria Contábil Ltda (falhou)\n  [ERRO] Não foi "
            "possivel concluir o processo do zeramento! {}{}\n",
            tipo, texto);
    };
    // The exchange variation names the company it could not post.
    const auto variacao = [](std::string_view texto) {
        return fmt::format(
            "-: [OK] Empresa: 0001 - Exatta Assessoria Contábil Ltda (falhou)\n  [ERRO] Encontrado "
            "problema ao processar a variação cambial: {}\n",
            texto);
    };
    // The FPA integration names the file's line it refused itself, the engine's entry by the line's number.
    const auto fpa = [](std::string_view corpo) {
        return fmt::format("== 0001 - Exatta Assessoria Contábil Ltda == (falhou)\n{}", corpo);
    };
    const auto fpaMotor = [&fpa](std::string_view texto) {
        return fpa(fmt::format(
            "  [ERRO] Lançamento 2 da empresa 1: {}\n[ERRO] Problemas encontrados: 1\n[ERRO] Verifique as "
            "empresas com problema!\n",
            texto));
    };
    // The Logix integration posts each side as an entry of its own: the second line gives entries 3 and 4.
    const auto logix = [&fpa](std::string_view corpo, int problemas) {
        return fpa(
            fmt::format("{}[ERRO] Problemas encontrados: {}\n[ERRO] Verifique a empresa com problema!\n",
                        corpo, problemas));
    };
    const auto logixLados = [&logix](std::string_view texto) {
        return logix(
            fmt::format("  [ERRO] Lançamento 3 da empresa 1: {0}\n  [ERRO] Lançamento 4 da empresa 1: {0}\n",
                        texto),
            2);
    };
    const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
    const auto janela =
        fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu), "01/03/2024", "31/03/2024");
    const RegraImportacao regras[] = {
        {"a closed period",
         [](AmbienteRegrasData& a) { a.AdotarIFRS(); },
         {.data = Data(2024, 8, 10)},
         fechado,
         "DATALCTOCTB",
         false,
         {{CaminhoImportacao::Zeramento, zeramento(" Tipo Saldo: Societário. ", fechado)},
          {CaminhoImportacao::Variacao, variacao(fechado)},
          {CaminhoImportacao::FPA, fpaMotor(fechado)},
          {CaminhoImportacao::Logix, logixLados(fechado)}}},
        {"a synthetic account",
         nada,
         {.deb = 10},
         std::string(fw::msg::VornSTipoContaInvalidaDeb),
         "CONTACTBDEB",
         false,
         // The counterpart takes the credit of a revenue account's closing.
         {{CaminhoImportacao::Zeramento, zeramento("", fw::msg::VornSTipoContaInvalidaCred)},
          {CaminhoImportacao::Variacao, variacao(fw::msg::VornSTipoContaInvalidaDeb)},
          {CaminhoImportacao::FPA,
           fpa("  [ERRO] Linha 2: Conta contábil de débito inválida! A conta deve ser do "
               "tipo analítica: 10\n  [ERRO] Operação Cancelada!\n")},
          // The refused side leaves its day unbalanced.
          {CaminhoImportacao::Logix,
           logix(
               fmt::format("  [ERRO] Lançamento 3 da empresa 1: {}\n  [ERRO] Diferença em: 15/03/2024 débito "
                           "50,00 crédito 100,00 diferença: -50,00 empresa: 1 filial: 1\n",
                           fw::msg::VornSTipoContaInvalidaDeb),
               2)}}},
        {"an establishment that does not exist",
         nada,
         {.estab = 9},
         "Filial não cadastrada.",
         "CODIGOESTAB",
         false,
         {{CaminhoImportacao::FPA,
           fpa("  [ERRO] Linha 2: Código para filial inválido! Filial não cadastrada: 9\n  [ERRO] Operação "
               "Cancelada!\n")},
          // The run's establishment, checked before the file.
          {CaminhoImportacao::Logix, "-: Filial: 9 não existe ou está inativo, verifique.\n"}},
         {{CaminhoImportacao::Zeramento,
           "closes the balances the establishments hold: one that does not exist holds none"},
          {CaminhoImportacao::Variacao,
           "posts for the establishments that keep the currency: one that does not exist keeps none"}}},
        {"a company the user may not see",
         [](AmbienteRegrasData& a) { a.sessao.GetUsuario().empresas = {{2}}; },
         {},
         "Sem acesso à empresa 1",
         "",
         true,
         {{CaminhoImportacao::Zeramento, "-: Sem acesso à empresa 1"},
          {CaminhoImportacao::Variacao, "-: Sem acesso à empresa 1"},
          {CaminhoImportacao::FPA, "-: Sem acesso à empresa 1\n"},
          {CaminhoImportacao::Logix, "-: Sem acesso à empresa 1\n"}}},
        {"a limited user outside the window",
         [](AmbienteRegrasData& a) { a.LimitarUsuario(); },
         {.data = Data(2024, 4, 10)},
         janela,
         "DATALCTOCTB",
         false,
         // The closing checks its base date against the window before anything.
         {{CaminhoImportacao::Variacao, variacao(janela)},
          {CaminhoImportacao::FPA, fpaMotor(janela)},
          {CaminhoImportacao::Logix, logixLados(janela)},
          {CaminhoImportacao::Zeramento,
           "-: Problema ao gravar os registros no Banco de Dados! Mensagem original: " +
               fmt::format(fmt::runtime(fw::msg::VornSPeriodoForaDoLimiteUsu), "10/04/2024", "10/04/2024",
                           "01/03/2024", "31/03/2024")}}},
    };
    for (const auto& regra : regras) {
        for (const auto& caminho : kCaminhosRegrasImportacao) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", regra.nome, caminho.nome, fw::teste::NomeBancoTeste()));
            const auto naoSeAplica = std::find_if(regra.naoSeAplica.begin(), regra.naoSeAplica.end(),
                                                  [&](const auto& n) { return n.first == caminho.caminho; });
            if (naoSeAplica != regra.naoSeAplica.end()) continue;
            AmbienteRegrasData a;
            regra.preparar(a);
            const auto antes = a.Quantidade();
            EXPECT_EQ(caminho.lancar(a, {LinhaRegrasLcto{}, regra.linha}),
                      RecusaEsperadaCaminhosImportacao(caminho.caminho, regra));
            // Nothing of the run, or, on a road that posts row by row, the sound row alone.
            EXPECT_EQ(a.Quantidade(),
                      antes + caminho.preparadas + (caminho.porLinha && !regra.todas ? 1 : 0));
        }
    }
    // Within every rule, each road posts both lines.
    for (const auto& caminho : kCaminhosRegrasImportacao) {
        SCOPED_TRACE(fmt::format("within every rule / {} ({})", caminho.nome, fw::teste::NomeBancoTeste()));
        AmbienteRegrasData a;
        const auto antes = a.Quantidade();
        EXPECT_EQ(caminho.lancar(a, {LinhaRegrasLcto{}, LinhaRegrasLcto{.data = Data(2024, 3, 20)}}), "");
        EXPECT_EQ(a.Quantidade(), antes + caminho.preparadas + caminho.lancadas);
    }
}

} // namespace
} // namespace vorn
