#pragma once
// Panel items every consultation declares alike: the company, the branches and the period's dates, with the
// same captions, dictionary entries and rules, so that a consultation panel reads the same everywhere:
//
//   .itens = {fw::ItemEmpresaConsulta(), fw::ItemFilialConsulta(),
//             fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
//             fw::ItemDataConsulta("pDataFinal", "Data Final"), ...}

#include "framework/dm/TnpqParamItem.h"

#include <string>
#include <vector>

namespace fw {

class Sessao;

// "pCodigoEmpresa", "Empresa", required: one company (Inteiro) or a selection of them (Inclusao).
ItemParam ItemEmpresaConsulta(TipoItemParam tipo = TipoItemParam::Inteiro);

// "pCodigoEstab", "Filial": an optional selection of branches.
ItemParam ItemFilialConsulta();

// A required date.
ItemParam ItemDataConsulta(std::string alias, std::string caption);

// An empty date item takes the end of the session's working period, as a base date starts there.
void IniciarNoFimDoPeriodo(TnpqParamItem& item, Sessao& sessao);

// An optional date that starts disabled: the process enables and requires it when another item asks for it.
ItemParam ItemDataCondicionalConsulta(std::string alias, std::string caption);

// A required yes/no item starting at "0".
ItemParam ItemSimNaoConsulta(std::string alias, std::string caption);

// Items the balance processes (individual, managerial, referential, consolidated, statement balances) declare
// alike. Where a process words or requires one differently, the argument says so.

// "pTipoSaldoCtb": corporate (0) or tax (1) balance, required.
ItemParam ItemTipoSaldoCtbSaldo();

// "pDataInicial" and "pDataFinal", the filter's dates.
ItemParam ItemDataInicialSaldo(bool requerido = false);
ItemParam ItemDataFinalSaldo(bool requerido = false);

// "pTipoAgruparData": no grouping (0), daily (1) or monthly (2) slots.
ItemParam ItemTipoAgruparDataSaldo(std::string lista = "Nenhuma=0;Diario=1;Mensal=2",
                                   std::string caption = "Tipo Agrupamento", bool requerido = true);

// "pTotalizarSintetica", starting at "1".
ItemParam ItemTotalizarSinteticaSaldo();

// An entry-origin filter: free text, or with a dictionary entry a selection of origins.
ItemParam ItemFiltroOrigemLctoSaldo(std::string alias = "pFiltroOrigemLcto",
                                    std::string caption = "Filtro Origem Lançamentos",
                                    std::string dicionario = {});

// "pCodigoIdioma": the language of the descriptions, empty for none.
ItemParam ItemIdiomaSaldo(std::string dicionario = {});

// "pCodigoMoeda": the currency to convert to, "0" for none.
ItemParam ItemMoedaSaldo(std::string caption = "Moeda para Conversão");

// The entry filters the ledgers declare alike, in this order: account, branch, minimum and maximum value,
// document number, history, complement, user, origin, batch and the currency to convert to.
std::vector<ItemParam> ItensFiltroLctoRazao();

} // namespace fw
